#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

// The frame the modal touch windows share: a dialog of a fixed client area, laid out in twips,
// without minimise and maximise buttons. Each window exists once: it is loaded at its first use,
// hidden (not unloaded) after each answer, and set up afresh by its public operation. A close
// from the title bar unloads it, so the next use loads a new one (see loadOnce below).
class TouchWindow : public QDialog {
    Q_OBJECT
public:
    // True once the user closed the window from its title bar (or with Alt+F4).
    bool closedFromTitleBar() const { return closedFromTitleBar_; }

protected:
    TouchWindow(double clientWidthTwips, double clientHeightTwips);

    void setClientHeightTwips(double twips);
    static void place(QWidget* widget, double left, double top, double width, double height);
    // A screen key: light grey, drawn pressed while held, never taking the keyboard focus away
    // from where the window wants it.
    static QPushButton* makeKey(QWidget* parent, const QString& caption, const QFont& font,
                                double left, double top, double width, double height);
    // A font of the window layouts, named as on the outlet's desktop (see widgets/fonts.h).
    static QFont layoutFont(const QString& family, double points, bool bold = false);

    void closeEvent(QCloseEvent* event) override;
    // Esc does nothing unless a window gives it a meaning of its own.
    void keyPressEvent(QKeyEvent* event) override;

private:
    double clientWidthTwips;
    bool closedFromTitleBar_ = false;
};

// The one instance of a window: loaded when missing or when the user closed the last one from
// its title bar.
template <class Window> Window& loadOnce(QPointer<Window>& slot) {
    if (slot && slot->closedFromTitleBar())
        delete slot.data();
    if (!slot)
        slot = new Window;
    return *slot;
}
