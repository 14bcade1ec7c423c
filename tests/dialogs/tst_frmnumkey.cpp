// The numeric keypad driven by screen keys and the keyboard.
#include "dialogs/frmnumkey.h"
#include "fakeplatform.h"
#include "modalanswer.h"
#include "widgets/fonts.h"
#include "widgets/statuspanel.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// A step of the user: a screen key by its object name, or keys typed on the keyboard.
struct Step {
    // Only one of the three fields is meant to be set; perform checks key first, then pressed,
    // then typed.
    QString key;     // "cmdNum5", "cmdDot", "cmdBack", "cmdDel", "cmdEnter", "cmdExit"
    QString typed;   // characters typed
    // Zero means no key code, which lets perform fall through to typed.
    int pressed = 0; // a key code pressed
};

// Each of these helpers fills exactly one field of a Step.
Step screen(const char* name) {
    return {QString::fromLatin1(name), {}, 0};
}
Step typed(const char* text) {
    return {{}, QString::fromLatin1(text), 0};
}
Step pressed(int key) {
    return {{}, {}, key};
}

// A Step with no key, no code and empty typed text sends an empty keyClicks and so does nothing.
void perform(QWidget* window, const QList<Step>& steps) {
    for (const Step& step : steps) {
        if (!step.key.isEmpty())
            clickChild(window, step.key.toLatin1().constData());
        else if (step.pressed)
            QTest::keyClick(window, Qt::Key(step.pressed));
        else
            QTest::keyClicks(window, step.typed);
    }
}

} // namespace

// Lets QList<Step> be a QTest data column; it has to stand at namespace scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(QList<Step>)

class TestFrmNumKey : public QObject {
    Q_OBJECT

    FakePlatform fakes;

    // Runs the steps on a showing keypad; the display text just before the last step is noted.
    bool run(const QList<Step>& steps, QString& text, const QString& header = {},
             const QString& defaultText = {}, QString* display = nullptr) {
        // The steps are split so the display can be read before the final one, usually Enter or
        // Exit. With a single step, mid(0, 0) is empty, so the read shows only what the keypad
        // opened with.
        ModalAnswer answer([&](QWidget* window) {
            perform(window, steps.mid(0, steps.size() - 1));
            if (display)
                *display = window->findChild<QLineEdit*>("txtDisp")->text();
            perform(window, steps.mid(steps.size() - 1));
        });
        // The answer has to be set up before this call, since the call blocks until the keypad
        // closes.
        return frmNumKey::instance().ShowInput2(text, header, defaultText);
    }

private slots:
    void initTestCase() { registerFontSubstitutions(); }

    // Traces of the rows: "100" plus 5 gives "1005", so the default is extended, not replaced. 1,
    // "00", '.', 9 gives "100.9". Repeated points are not refused, giving "1..0". cmdBack and
    // Backspace each drop one digit, taking "123" to "1", and do nothing on an empty display.
    // Letters, signs and spaces are ignored. Delete clears the whole "55". Exit and Escape cancel.
    void keys_data() {
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("result");
        QTest::newRow("default extended")
            << "100" << QList<Step>{screen("cmdNum5"), screen("cmdEnter")} << true << "1005";
        QTest::newRow("clear then 5")
            << "100" << QList<Step>{screen("cmdDel"), screen("cmdNum5"), screen("cmdEnter")} << true
            << "5";
        QTest::newRow("00 and dot")
            << ""
            << QList<Step>{screen("cmdNum1"), screen("cmdNum10"), screen("cmdDot"),
                           screen("cmdNum9"), screen("cmdEnter")}
            << true << "100.9";
        QTest::newRow("two points accepted") << "1"
                                             << QList<Step>{screen("cmdDot"), screen("cmdDot"),
                                                            screen("cmdNum0"), screen("cmdEnter")}
                                             << true << "1..0";
        QTest::newRow("empty confirmed") << "" << QList<Step>{screen("cmdEnter")} << true << "";
        QTest::newRow("back on empty")
            << "" << QList<Step>{screen("cmdBack"), pressed(Qt::Key_Backspace), screen("cmdEnter")}
            << true << "";
        QTest::newRow("back removes last")
            << "123"
            << QList<Step>{screen("cmdBack"), pressed(Qt::Key_Backspace), screen("cmdEnter")}
            << true << "1";
        QTest::newRow("typed digits and point")
            << "" << QList<Step>{typed("12.5"), pressed(Qt::Key_Return)} << true << "12.5";
        QTest::newRow("letters change nothing")
            << "7" << QList<Step>{typed("abc-+ "), pressed(Qt::Key_Enter)} << true << "7";
        QTest::newRow("delete key clears")
            << "55" << QList<Step>{pressed(Qt::Key_Delete), typed("3"), pressed(Qt::Key_Return)}
            << true << "3";
        QTest::newRow("exit") << "9" << QList<Step>{screen("cmdNum1"), screen("cmdExit")} << false
                              << "";
        QTest::newRow("escape") << "9" << QList<Step>{typed("1"), pressed(Qt::Key_Escape)} << false
                                << "";
    }
    void keys() {
        QFETCH(QString, defaultText);
        QFETCH(QList<Step>, steps);
        QFETCH(bool, confirmed);
        QFETCH(QString, result);
        QString text = "untouched";
        QCOMPARE(run(steps, text, "請輸入金額", defaultText), confirmed);
        // A cancelled keypad must leave the caller's string exactly as it was.
        QCOMPARE(text, confirmed ? result : QString("untouched"));
    }

    // Digits typed before the close box are not written back, and the window object is deleted.
    void closeBoxLeavesTheTextAndUnloads() {
        QPointer<frmNumKey> first = &frmNumKey::instance();
        QString text = "untouched";
        ModalAnswer answer([](QWidget* window) {
            QTest::keyClicks(window, "12");
            window->close();
        });
        QVERIFY(!frmNumKey::instance().ShowInput2(text, "", "5"));
        QCOMPARE(text, QString("untouched"));
        frmNumKey::instance(); // the next use loads a new window
        QVERIFY(first.isNull());
    }

    // Unlike the alphanumeric keypad, the fallback title also shows in the status panel when no
    // header is given.
    void header_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "數字輸入視窗";
        QTest::newRow("given") << "請輸入金額"
                               << "請輸入金額";
    }
    void header() {
        QFETCH(QString, header);
        QFETCH(QString, shown);
        QString caption, status;
        ModalAnswer answer([&](QWidget* window) {
            caption = window->windowTitle();
            status = window->findChild<StatusPanel*>("elaMsg")->caption();
            clickChild(window, "cmdExit");
        });
        QString text;
        frmNumKey::instance().ShowInput2(text, header);
        QCOMPARE(caption, shown);
        QCOMPARE(status, shown);
    }

    // Each call shows only its own default. After "124" was confirmed, the next call opened with
    // "7" displays "7". A call with no default opens empty, and confirming it overwrites the text
    // with an empty string.
    void eachCallStartsAfresh() {
        QString text;
        QVERIFY(run({screen("cmdNum4"), screen("cmdEnter")}, text, "", "12"));
        QCOMPARE(text, QString("124"));
        QString display;
        QVERIFY(run({screen("cmdEnter")}, text, "", "7", &display));
        QCOMPARE(display, QString("7"));
        QVERIFY(run({screen("cmdEnter")}, text, "", {}, &display));
        QCOMPARE(display, QString());
        QCOMPARE(text, QString());
    }

    // Exactly 16 push buttons, each at least 40 pixels each way, and none takes the focus.
    void keysAreBigEnoughForAFinger() {
        const auto keys = frmNumKey::instance().findChildren<QPushButton*>();
        QCOMPARE(keys.size(), 16);
        for (const QPushButton* key : keys) {
            QVERIFY2(key->width() >= 40 && key->height() >= 40, qPrintable(key->objectName()));
            QCOMPARE(key->focusPolicy(), Qt::NoFocus);
        }
    }
};

QTEST_MAIN(TestFrmNumKey)
#include "tst_frmnumkey.moc"
