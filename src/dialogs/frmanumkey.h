#pragma once

#include "dialogs/keypadwindow.h"

// frmANumKey, the modal on-screen keypad for codes of letters, digits and a few signs. Its
// display box holds the keyboard focus, so a keyboard or a magnetic card reader types straight
// into it; Enter confirms. The start and end sentinels of a card's track 2 (";" ... "?") are
// removed from the answer.
class frmANumKey : public KeypadWindow {
    Q_OBJECT
public:
    static frmANumKey& instance();

    // As frmNumKey::ShowInput2; an empty `pvHeader` shows "英文數字輸入視窗" as the caption and
    // leaves the status panel empty.
    bool ShowInput2(QString& pvInputText, const QString& pvHeader, const QString& pvDefault = {});

    // The card data inside the track-2 sentinels: ";12=34?" gives "12=34". A text of two
    // characters or fewer, or one framed on one side only, is returned as it is.
    static QString withoutTrackSentinels(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void afterScreenKey() override;

private:
    template <class Window> friend Window& loadOnce(QPointer<Window>& slot);
    frmANumKey();
    void makeLetterKeys();
};
