// The alphanumeric keypad: screen keys, typing into the display as a keyboard or a card reader
// does, and the track-2 sentinels.
#include "base/utils.h"
#include "dialogs/frmanumkey.h"
#include "fakeplatform.h"
#include "modalanswer.h"
#include "widgets/fonts.h"
#include "widgets/statuspanel.h"

#include <QLineEdit>
#include <QPushButton>

class TestFrmANumKey : public QObject {
    Q_OBJECT

    FakePlatform fakes;

    // The cases dereference the result directly, so they rely on a line edit named "txtDisp"
    // existing in the window.
    static QLineEdit* display(QWidget* window) { return window->findChild<QLineEdit*>("txtDisp"); }

    // Types as a keyboard or a card reader does: into whatever holds the focus.
    static void type(const QString& text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

private slots:
    // Runs once before the first case.
    void initTestCase() { registerFontSubstitutions(); }

    // Focus is noted before anything is typed, so the check shows the display holds the focus as
    // soon as the keypad opens. The swiped ";12=34?" comes back as "12=34": the leading ';' and
    // trailing '?' are dropped, while the '=' between them stays.
    void cardSwipeLosesItsSentinels() {
        QString focused;
        ModalAnswer answer([&](QWidget*) {
            focused =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            type(";12=34?");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QString text;
        QVERIFY(frmANumKey::instance().ShowInput2(text, "請輸入券號"));
        QCOMPARE(focused, QString("txtDisp"));
        QCOMPARE(text, QString("12=34"));
    }

    // The sentinels go only when both frame at least one character: ";?" with nothing between
    // them, or a lone ';' or '?', leaves the text as typed, and the empty string stays empty.
    void sentinels_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("framed") << ";AB?"
                                << "AB";
        QTest::newRow("sentinels alone") << ";?"
                                         << ";?";
        QTest::newRow("start only") << ";123"
                                    << ";123";
        QTest::newRow("end only") << "123?"
                                  << "123?";
        QTest::newRow("one framed character") << ";A?"
                                              << "A";
        QTest::newRow("empty") << ""
                               << "";
    }
    void sentinels() {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        // Called as a static function, with no window shown.
        QCOMPARE(frmANumKey::withoutTrackSentinels(typed), result);
    }

    // The keypad opens with "A12" and the caret is moved to the start, yet 'B' lands at the end
    // and leaves the caret at 4, the length of "A12B". The rest traces as A12B, then %, ., -, 7,
    // "00" from cmdNum10, then Z, giving "A12B%.-700Z"; cmdBack then drops the Z.
    void screenKeysAppendWithTheCaretAtTheEnd() {
        int caret = -1;
        bool displayFocused = false;
        ModalAnswer answer([&](QWidget* window) {
            display(window)->setCursorPosition(0);
            clickChild(window, "cmdAlpha_B");
            caret = display(window)->cursorPosition();
            // Clicking screen keys must leave the display focused, so keys typed afterwards still
            // reach it.
            displayFocused = display(window)->hasFocus();
            for (const char* key :
                 {"cmdAlpha_%", "cmdAlpha_.", "cmdAlpha_-", "cmdNum7", "cmdNum10", "cmdAlpha_Z"})
                clickChild(window, key);
            clickChild(window, "cmdBack");
            clickChild(window, "cmdEnter");
        });
        QString text;
        QVERIFY(frmANumKey::instance().ShowInput2(text, "請輸入人事代碼", "A12"));
        QCOMPARE(caret, 4);
        QVERIFY(displayFocused);
        QCOMPARE(text, QString("A12B%.-700"));
    }

    // Small letters are kept as typed, not raised to capitals. With the caret at 1 in "abc",
    // Delete removes the 'b' after it, giving "ac"; the keypad Enter key confirms just as Return
    // does.
    void typingKeepsSmallLettersAndEditsAtTheCaret() {
        ModalAnswer answer([&](QWidget* window) {
            type("abc");
            display(window)->setCursorPosition(1);
            QTest::keyClick(display(window), Qt::Key_Delete);
            QTest::keyClick(display(window), Qt::Key_Enter);
        });
        QString text;
        QVERIFY(frmANumKey::instance().ShowInput2(text, ""));
        QCOMPARE(text, QString("ac"));
    }

    // Escape is sent first to the focused display and then to the window; neither closes the
    // keypad nor clears "X1". Only cmdExit ends it, returning false and leaving the caller's text
    // as it was.
    void escapeDoesNothing() {
        bool stillShown = false;
        QString shownText;
        ModalAnswer answer([&](QWidget* window) {
            type("X1");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTest::keyClick(window, Qt::Key_Escape);
            stillShown = window->isVisible();
            shownText = display(window)->text();
            clickChild(window, "cmdExit");
        });
        QString text = "untouched";
        QVERIFY(!frmANumKey::instance().ShowInput2(text, ""));
        QVERIFY(stillShown);
        QCOMPARE(shownText, QString("X1"));
        QCOMPARE(text, QString("untouched"));
    }

    // Confirming an emptied display still writes the result: "untouched" becomes an empty string,
    // not the "ABC" default.
    void clearAndConfirmEmpty() {
        ModalAnswer answer([](QWidget* window) {
            clickChild(window, "cmdDel");
            clickChild(window, "cmdEnter");
        });
        QString text = "untouched";
        QVERIFY(frmANumKey::instance().ShowInput2(text, "", "ABC"));
        QCOMPARE(text, QString());
    }

    // With no header the caption falls back to a fixed title and the status panel stays empty; a
    // given header shows in both places.
    void header_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("status");
        QTest::newRow("empty") << ""
                               << "英文數字輸入視窗"
                               << "";
        QTest::newRow("given") << "請輸入帳單號"
                               << "請輸入帳單號"
                               << "請輸入帳單號";
    }
    void header() {
        QFETCH(QString, header);
        QFETCH(QString, caption);
        QFETCH(QString, status);
        QString seenCaption, seenStatus;
        ModalAnswer answer([&](QWidget* window) {
            seenCaption = window->windowTitle();
            seenStatus = window->findChild<StatusPanel*>("elaMsg")->caption();
            clickChild(window, "cmdExit");
        });
        QString text;
        // The return value is not checked; only the caption and status seen while showing matter.
        frmANumKey::instance().ShowInput2(text, header);
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenStatus, status);
    }

    // The QPointer goes null once the window object is deleted, which shows that closing by the
    // close box unloads it. The call returns false and the text is not written.
    void closeBoxUnloads() {
        QPointer<frmANumKey> first = &frmANumKey::instance();
        ModalAnswer answer([](QWidget* window) { window->close(); });
        QString text = "untouched";
        QVERIFY(!frmANumKey::instance().ShowInput2(text, "", "1"));
        QCOMPARE(text, QString("untouched"));
        frmANumKey::instance(); // the next use loads a new window
        QVERIFY(first.isNull());
    }

    // Each push button must be at least 40 pixels each way. The cmdAlpha_ keys, in the order
    // findChildren returns them, must read A to Z, then %, . and -, 29 in all.
    void layoutHasEveryKeyInItsPlace() {
        frmANumKey& window = frmANumKey::instance();
        QStringList letters;
        for (const QPushButton* key : window.findChildren<QPushButton*>()) {
            if (key->objectName().startsWith("cmdAlpha_"))
                letters << key->text();
            QVERIFY2(key->width() >= 40 && key->height() >= 40, qPrintable(key->objectName()));
        }
        QCOMPARE(letters.size(), 29);
        QCOMPARE(letters.join(""), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ%.-"));
        // The fourth place of the last row stays empty: "." stands in the fifth column.
        auto* dot = window.findChild<QPushButton*>("cmdAlpha_.");
        // Places are given in twips and converted with the same helpers the layout uses, so the
        // comparison is exact in pixels.
        QCOMPARE(dot->geometry().topLeft(), QPoint(twipsToPixels(3870), twipsToPixels(3360)));
        auto* enter = window.findChild<QPushButton*>("cmdEnter");
        QCOMPARE(enter->geometry(), rectFromTwips(9420, 3180, 1035, 2055));
        QCOMPARE(window.size(), QSize(twipsToPixels(10530), twipsToPixels(6015)));
    }
};

QTEST_MAIN(TestFrmANumKey)
#include "tst_frmanumkey.moc"
