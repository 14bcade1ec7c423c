// The dialogs port on the real windows and Qt's standard boxes: each call reaches its window,
// and the answers come back.
#include "base/globals.h"
#include "db/dbclient.h"
#include "dialogs/windowdialogs.h"
#include "fakeplatform.h"
#include "modalanswer.h"
#include "testdatabase.h"
#include "widgets/flexgrid.h"
#include "widgets/fonts.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

class TestWindowDialogs : public QObject {
    Q_OBJECT

    FakePlatform fakes;
    // Installed as the global dialogs in initTestCase and removed in cleanupTestCase, before this
    // member is destroyed.
    WindowDialogs port;
    std::unique_ptr<TestDatabase> db;

private slots:
    void initTestCase() {
        registerFontSubstitutions();
        setDialogs(&port);
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::SQLite);
        db->openShared();
        db->exec("INSERT INTO xxCODE (codetype, code, dscp, progCode) VALUES "
                 "('ORNGroup', 'OE01', '歐恩餐飲', '1')");
    }
    void cleanupTestCase() { setDialogs(nullptr); }

    // A notice offers only OK; a question OK and Cancel, and answers with the button pressed.
    void noticesAndQuestionsReachTheMessageWindow_data() {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("button");
        QTest::newRow("notice") << false << "cmdOK";
        QTest::newRow("question answered OK") << true << "cmdOK";
        QTest::newRow("question cancelled") << true << "cmdCancel";
    }
    // Both kinds go to the message window under the same title. Only a question shows Cancel, and
    // confirm returns true only for OK.
    void noticesAndQuestionsReachTheMessageWindow() {
        QFETCH(bool, question);
        QFETCH(QString, button);
        QString title, message;
        bool cancelShown = false;
        ModalAnswer answer([&](QWidget* window) {
            title = window->windowTitle();
            message = window->findChild<QLabel*>("elaMsg")->text();
            cancelShown = window->findChild<QWidget*>("cmdCancel")->isVisible();
            clickChild(window, qPrintable(button));
        });
        if (question)
            QCOMPARE(dialogs().confirm("上傳完成"), button == "cmdOK");
        else
            dialogs().notice("上傳完成");
        QCOMPARE(title, QString("訊息視窗"));
        QCOMPARE(message, QString("上傳完成"));
        QCOMPARE(cancelShown, question);
    }

    void keypadsAnswer() {
        {
            ModalAnswer answer([](QWidget* window) {
                clickChild(window, "cmdNum3");
                clickChild(window, "cmdEnter");
            });
            QString text;
            // This reaches the numeric keypad, which extends the "10" default with 3 to give
            // "103".
            QVERIFY(dialogs().numKeyInput(text, "請輸入金額", "10"));
            QCOMPARE(text, QString("103"));
        }
        ModalAnswer answer([](QWidget*) {
            // This reaches the alphanumeric keypad, which strips the track sentinels from ";77?".
            QTest::keyClicks(QApplication::focusWidget(), ";77?");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QString text;
        QVERIFY(dialogs().alphaKeyInput(text, "請輸入券號", ""));
        QCOMPARE(text, QString("77"));
    }

    void pickGivesCodeAndDescription() {
        ModalAnswer answer([](QWidget* window) {
            auto* grid = window->findChild<FlexGrid*>("fgCode");
            // Model row 0 is the only listed record, so the click picks OE01 together with its
            // description.
            const QRect cell = grid->visualRect(grid->model()->index(0, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        });
        ResultSet rst = sharedConnection().query("SELECT code, dscp FROM xxCODE");
        QString code, description;
        QVERIFY(dialogs().pickRst(rst, "簡碼", "公司名稱", code, description));
        QCOMPARE(code, QString("OE01"));
        QCOMPARE(description, QString("歐恩餐飲"));
    }

    // Closing the pick list clears the code to empty but leaves the description variable as it
    // was.
    void cancelledPickLeavesTheDescription() {
        ModalAnswer answer([](QWidget* window) { window->close(); });
        ResultSet rst = sharedConnection().query("SELECT code, dscp FROM xxCODE");
        QString code = "old", description = "kept";
        QVERIFY(!dialogs().pickRst(rst, "簡碼", "公司名稱", code, description));
        QCOMPARE(code, QString());
        QCOMPARE(description, QString("kept"));
    }

    // An empty title falls back to the program's own title.
    void messageBoxTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("given") << "標題"
                               << "標題";
        QTest::newRow("program's") << ""
                                   << "歐恩票券上傳作業";
    }
    void messageBoxTitle() {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QString seenTitle, seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        ModalAnswer answer([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        // The port's Warning icon must show as QMessageBox::Warning.
        dialogs().messageBox("連線失敗!", DialogsPort::Icon::Warning, title);
        QCOMPARE(seenTitle, shown);
        QCOMPARE(seenText, QString("連線失敗!"));
        QCOMPARE(seenIcon, QMessageBox::Warning);
    }

    void inputBoxAnswers_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    // The box opens with the given default, and its title is kProgramTitle in this call. On OK the
    // typed value comes back; on Cancel the variable is emptied, not kept at "before".
    void inputBoxAnswers() {
        QFETCH(bool, ok);
        QString seenTitle, seenDefault;
        ModalAnswer answer([&](QWidget* window) {
            auto* box = qobject_cast<QInputDialog*>(window);
            seenTitle = box->windowTitle();
            seenDefault = box->textValue();
            box->setTextValue("secret");
            if (ok)
                box->accept();
            else
                box->reject();
        });
        QString typed = "before";
        QCOMPARE(dialogs().inputBox("密碼", "", "default", typed), ok);
        QCOMPARE(seenTitle, kProgramTitle);
        QCOMPARE(seenDefault, QString("default"));
        QCOMPARE(typed, ok ? QString("secret") : QString());
    }

    // A beep is counted by the fake desktop exactly once.
    void beepGoesToTheDesktop() {
        dialogs().beep();
        QCOMPARE(fakes.desktop->beeps, 1);
    }
};

QTEST_MAIN(TestWindowDialogs)
#include "tst_windowdialogs.moc"
