// The message window driven as a user would: buttons, title-bar close, list mode on real SQLite
// result sets, and the sizes and places the layout gives.
#include "base/utils.h"
#include "db/dbclient.h"
#include "dialogs/frmsure.h"
#include "fakeplatform.h"
#include "modalanswer.h"
#include "testdatabase.h"
#include "widgets/flexgrid.h"
#include "widgets/fonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

// What the window looked like while it was showing.
struct Seen {
    QString title;
    QString message;
    bool messageShown = false;
    bool listShown = false;
    bool cancelShown = false;
    int okLeft = -1;
    int cancelLeft = -1;
    QString okCaption;
    QString cancelCaption;
    int heightTwips = 0;
};

// qobject_cast yields null for any window other than frmSure, and then heightTwips stays 0.
Seen look(QWidget* window) {
    auto* sure = qobject_cast<frmSure*>(window);
    Seen seen;
    seen.title = window->windowTitle();
    seen.message = window->findChild<QLabel*>("elaMsg")->text();
    seen.messageShown = window->findChild<QWidget*>("ela1")->isVisible();
    seen.listShown = window->findChild<QWidget*>("elaList")->isVisible();
    auto* ok = window->findChild<QPushButton*>("cmdOK");
    auto* cancel = window->findChild<QPushButton*>("cmdCancel");
    seen.cancelShown = cancel->isVisible();
    seen.okLeft = ok->x();
    seen.cancelLeft = cancel->x();
    seen.okCaption = ok->text();
    seen.cancelCaption = cancel->text();
    seen.heightTwips = sure ? sure->heightTwips() : 0;
    return seen;
}

// "N" asks for a notice, with OK alone.
bool showNotice(const QString& message, ResultSet* rst = nullptr, bool shortSize = false) {
    return frmSure::instance().SHOWMSG(message, "訊息視窗", "N", rst, "確定", "取消", shortSize);
}

} // namespace

class TestFrmSure : public QObject {
    Q_OBJECT

    FakePlatform fakes;
    std::unique_ptr<TestDatabase> db;

    // Shows the window, notes what it looked like and answers with the named button.
    bool showAndAnswer(const char* button, Seen& seen, const QString& message,
                       const QString& pvReturn, ResultSet* rst = nullptr, bool shortSize = false) {
        ModalAnswer answer([&](QWidget* window) {
            seen = look(window);
            clickChild(window, button);
        });
        return frmSure::instance().SHOWMSG(message, "訊息視窗", pvReturn, rst, "確定", "取消",
                                           shortSize);
    }

    // Reads the list through the current instance, so it must be called before that window is
    // unloaded.
    FlexGrid* list() { return frmSure::instance().findChild<FlexGrid*>("fgList"); }

    // Closing by the title bar unloads the window, so the next instance() call builds a new one.
    void closeFromTitleBar() {
        ModalAnswer answer([](QWidget* window) { window->close(); });
        showNotice("unload");
    }

private slots:
    void initTestCase() {
        registerFontSubstitutions();
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::SQLite);
        db->openShared();
        db->exec("CREATE TABLE rec (code varchar(4), name varchar(20), qty integer)");
        db->exec("INSERT INTO rec VALUES ('A1', '甲', 1)");
        db->exec("INSERT INTO rec VALUES ('B2', NULL, 2)");
    }
    void init() { closeFromTitleBar(); } // every case starts from a freshly loaded window

    // Only "N", in either case, hides Cancel and centres OK at 2160 twips. Any other value, even
    // empty or "No", shows both buttons, OK at 815 and Cancel at 3505.
    void buttonsFollowTheAnswerMode_data() {
        QTest::addColumn<QString>("pvReturn");
        QTest::addColumn<bool>("cancelShown");
        QTest::addColumn<int>("okLeftTwips");
        QTest::addColumn<int>("cancelLeftTwips");
        QTest::newRow("N") << "N" << false << 2160 << -1;
        QTest::newRow("n") << "n" << false << 2160 << -1;
        QTest::newRow("Y") << "Y" << true << 815 << 3505;
        QTest::newRow("empty") << "" << true << 815 << 3505;
        QTest::newRow("other") << "No" << true << 815 << 3505;
    }
    void buttonsFollowTheAnswerMode() {
        QFETCH(QString, pvReturn);
        QFETCH(bool, cancelShown);
        QFETCH(int, okLeftTwips);
        QFETCH(int, cancelLeftTwips);
        Seen seen;
        QVERIFY(showAndAnswer("cmdOK", seen, "問題?", pvReturn));
        QCOMPARE(seen.cancelShown, cancelShown);
        QCOMPARE(seen.okLeft, twipsToPixels(okLeftTwips));
        // A hidden Cancel keeps whatever place it had, so its place is checked only when it shows.
        if (cancelShown)
            QCOMPARE(seen.cancelLeft, twipsToPixels(cancelLeftTwips));
    }

    // Cancel makes SHOWMSG return false, and the title and both captions are the ones passed in.
    void captionsAndTitleAreThoseGiven() {
        Seen seen;
        ModalAnswer answer([&](QWidget* window) {
            seen = look(window);
            clickChild(window, "cmdCancel");
        });
        QVERIFY(!frmSure::instance().SHOWMSG("請問是否要刪除第1筆資料呢?", "刪除", "Y", nullptr,
                                             "是", "否", false));
        QCOMPARE(seen.title, QString("刪除"));
        QCOMPARE(seen.message, QString("請問是否要刪除第1筆資料呢?"));
        QCOMPARE(seen.okCaption, QString("是"));
        QCOMPARE(seen.cancelCaption, QString("否"));
        QVERIFY(seen.messageShown);
    }

    // OK answers true and keeps the window. The title-bar close that follows returns false even in
    // "Y" mode, and it deletes that window.
    void okThenTitleBarCloseGivesFalse() {
        Seen seen;
        QVERIFY(showAndAnswer("cmdOK", seen, "一", "Y"));
        QPointer<frmSure> first = &frmSure::instance();
        ModalAnswer answer([](QWidget* window) { window->close(); });
        QVERIFY(
            !frmSure::instance().SHOWMSG("二", "訊息視窗", "Y", nullptr, "確定", "取消", false));
        frmSure::instance(); // the next use loads a new window
        QVERIFY(first.isNull());
    }

    // Escape neither answers nor hides the window; the notice still returns true once OK is
    // clicked.
    void escapeDoesNotAnswer() {
        bool stillShown = false;
        ModalAnswer answer([&](QWidget* window) {
            QTest::keyClick(window, Qt::Key_Escape);
            stillShown = window->isVisible();
            clickChild(window, "cmdOK");
        });
        QVERIFY(showNotice("Esc"));
        QVERIFY(stillShown);
    }

    // Answering with OK hides the window but keeps the same object, so the second call reuses it
    // and shows its new message.
    void sameWindowEachCall() {
        Seen seen;
        showAndAnswer("cmdOK", seen, "一", "N");
        QPointer<frmSure> first = &frmSure::instance();
        showAndAnswer("cmdOK", seen, "二", "N");
        QCOMPARE(&frmSure::instance(), first);
        QVERIFY(!first->isVisible());
        QCOMPARE(seen.message, QString("二"));
    }

    // Rows of blanks only, or empty, hide the message area, but the label text stays as given. CR
    // LF becomes a single LF. Characters outside Big5, 3000 characters, and markup all come back
    // unchanged.
    void messageText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("lines");
        QTest::newRow("blanks only") << "   " << false << "   ";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("CR LF") << "系統預設印表機好像設錯了\r\nP3:不是A4印表機" << true
                               << "系統預設印表機好像設錯了\nP3:不是A4印表機";
        QTest::newRow("outside Big5")
            << QString::fromUtf8("😀 ü") << true << QString::fromUtf8("😀 ü");
        QTest::newRow("long") << QString(3000, QChar(0x6F22)) << true
                              << QString(3000, QChar(0x6F22));
        QTest::newRow("markup stays text") << "<b>x</b>" << true << "<b>x</b>";
    }
    void messageText() {
        QFETCH(QString, message);
        QFETCH(bool, shown);
        QFETCH(QString, lines);
        Seen seen;
        QVERIFY(showAndAnswer("cmdOK", seen, message, "N"));
        QCOMPARE(seen.messageShown, shown);
        QCOMPARE(seen.message, lines);
    }

    // The short height of 4200 twips applies only while no list shows. An empty result set counts
    // as no list, and a result set with records forces the full 5910 even when short size is
    // asked.
    void height_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("shortSize");
        QTest::addColumn<int>("heightTwips");
        QTest::addColumn<bool>("listShown");
        QTest::newRow("no list, short") << "" << true << 4200 << false;
        QTest::newRow("no list, full") << "" << false << 5910 << false;
        QTest::newRow("no record, short") << "SELECT * FROM rec WHERE 0" << true << 4200 << false;
        QTest::newRow("no record, full") << "SELECT * FROM rec WHERE 0" << false << 5910 << false;
        QTest::newRow("records, short") << "SELECT * FROM rec" << true << 5910 << true;
    }
    void height() {
        QFETCH(QString, sql);
        QFETCH(bool, shortSize);
        QFETCH(int, heightTwips);
        QFETCH(bool, listShown);
        ResultSet rst;
        if (!sql.isEmpty())
            rst = sharedConnection().query(sql);
        Seen seen;
        QVERIFY(
            showAndAnswer("cmdOK", seen, "訊息", "N", sql.isEmpty() ? nullptr : &rst, shortSize));
        QCOMPARE(seen.heightTwips, heightTwips);
        QCOMPARE(seen.listShown, listShown);
    }

    // The list is turned on its side. Column 0 is the fixed column of field names, and each record
    // fills one column, so 3 fields and 2 records give 3 rows and 3 columns. A NULL name shows as
    // an empty cell. The result set is left at eof, so it was read to the end.
    void listModeShowsOneRecordPerColumn() {
        ResultSet rst = sharedConnection().query("SELECT code, name, qty FROM rec ORDER BY code");
        Seen seen;
        QVERIFY(showAndAnswer("cmdOK", seen, "清單", "N", &rst));
        QVERIFY(seen.listShown);
        QCOMPARE(seen.heightTwips, 5910);
        QVERIFY(rst.eof());
        FlexGrid* grid = list();
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->cols(), 3);
        QCOMPARE(grid->fixedCols(), 1);
        const QStringList expected{"code", "A1", "B2", "name", "甲", "", "qty", "1", "2"};
        QStringList cells;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                cells << grid->textMatrix(row, col);
        QCOMPARE(cells, expected);
    }

    // On the same window, a call without a result set keeps showing the last list at full height,
    // even when short size is asked. After the window is unloaded, the list is gone.
    void aCallWithoutResultSetShowsTheLastList() {
        ResultSet rst = sharedConnection().query("SELECT code, name FROM rec");
        Seen seen;
        showAndAnswer("cmdOK", seen, "清單", "N", &rst);
        QVERIFY(showAndAnswer("cmdOK", seen, "沒有清單", "N", nullptr, true));
        QVERIFY(seen.listShown);
        QCOMPARE(seen.heightTwips, 5910);
        QCOMPARE(list()->textMatrix(0, 1), QString("A1"));

        closeFromTitleBar(); // a new window starts without a list
        QVERIFY(showAndAnswer("cmdOK", seen, "沒有清單", "N", nullptr, true));
        QVERIFY(!seen.listShown);
        QCOMPARE(seen.heightTwips, 4200);
    }
};

QTEST_MAIN(TestFrmSure)
#include "tst_frmsure.moc"
