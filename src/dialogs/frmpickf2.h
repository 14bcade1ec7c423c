#pragma once

#include "dialogs/touchwindow.h"

#include <optional>

class FlexGrid;
class ResultSet;

// frmPickF2, the modal pick list: code/description pairs from a result set, one picked with a
// touch, a click, Enter or Space. Esc, 取消 and the close box cancel.
class frmPickF2 : public TouchWindow {
    Q_OBJECT
public:
    static frmPickF2& instance();

    // Lists the records of `pRST` (field 0 the code, field 1 the description) under the headers
    // "代碼" and "說明", or those given, and waits. True when a row was picked: PickCode and
    // PickDscp then hold its two cells as shown.
    bool PickRST(ResultSet& pRST, const std::optional<QString>& pvColHead1 = {},
                 const std::optional<QString>& pvColHead2 = {});

    QString PickCode; // emptied by every PickRST
    QString PickDscp; // written only by a pick

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <class Window> friend Window& loadOnce(QPointer<Window>& slot);
    frmPickF2();
    void setHeaders(const QString& code, const QString& description);
    void pick();
    void fgCode_Click(int row);
    bool fgCode_KeyDown(QKeyEvent* event);

    FlexGrid* fgCode;
    QPushButton* cmdCancel;
    bool cancelled = true;
};
