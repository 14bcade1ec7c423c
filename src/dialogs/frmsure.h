#pragma once

#include "dialogs/touchwindow.h"

class FlexGrid;
class QFrame;
class QLabel;
class ResultSet;

// frmSure, the program's modal message window: every notice and every yes/no question goes
// through SHOWMSG. In list mode it also shows the records of a result set below the message,
// one record per column.
class frmSure : public TouchWindow {
    Q_OBJECT
public:
    static frmSure& instance();

    // Shows `pvMsg` (line breaks allowed) under the caption `pvTitle` and waits for the answer:
    // true for OK. `pvReturn` "N" (any case) offers OK only, anything else OK and Cancel.
    // With `pRST` the records are listed (list mode); without, the last list shows again.
    // `pbShortSize` makes the window short when there is no list.
    bool SHOWMSG(const QString& pvMsg, const QString& pvTitle, const QString& pvReturn,
                 ResultSet* pRST, const QString& pvButtonOKTitle,
                 const QString& pvButtonCancelTitle, bool pbShortSize);

    // The two ways the program uses it, both with the buttons 確定 and 取消 and the full-size
    // window: a notice (OK only) and a question (true for OK).
    void notice(const QString& msg, const QString& title);
    bool confirm(const QString& msg, const QString& title);

    // The window's height as the layout counts it (title bar and borders included), in twips.
    int heightTwips() const;

private:
    template <class Window> friend Window& loadOnce(QPointer<Window>& slot);
    frmSure();
    void PickRST(ResultSet& rst);
    void placeButtons(bool onlyOK);
    void placeFrames();
    void cmdOK_Click();
    void cmdCancel_Click();

    QFrame* vsElastic2;
    QFrame* ela1;
    QLabel* elaMsg;
    QFrame* elaList;
    FlexGrid* fgList;
    QFrame* elaSure;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    bool answer = false;
};
