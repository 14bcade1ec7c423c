// The pick list on real SQLite result sets, picked by touch, Enter and Space, or cancelled.
#include "db/dbclient.h"
#include "dialogs/frmpickf2.h"
#include "fakeplatform.h"
#include "modalanswer.h"
#include "testdatabase.h"
#include "widgets/flexgrid.h"
#include "widgets/fonts.h"

class TestFrmPickF2 : public QObject {
    Q_OBJECT

    FakePlatform fakes;
    // Created in initTestCase and kept open for every case.
    std::unique_ptr<TestDatabase> db;
    // One touch device is made once for the whole object and owned here.
    const std::unique_ptr<QPointingDevice> touchScreen{QTest::createTouchDevice()};

    static FlexGrid* grid(QWidget* window) { return window->findChild<FlexGrid*>("fgCode"); }

    // Only the three ORNGroup rows are listed, ordered by progCode and then code: OE01, OE02,
    // OE03. The 'OTHER' row is left out.
    static ResultSet companies() {
        return sharedConnection().query(
            "Select code , dscp from xxcode  where codetype = 'ORNGroup'  Order "
            "by progCode , code ");
    }

    // Taps the row of the grid as a finger (or a mouse) does.
    static void tapRow(QWidget* window, int row) {
        FlexGrid* list = grid(window);
        const QRect cell = list->visualRect(list->model()->index(row - 1, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

private slots:
    void initTestCase() {
        registerFontSubstitutions();
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::SQLite);
        db->openShared();
        // The 'OTHER' row shows that the ORNGroup filter keeps rows out of the list.
        db->exec("INSERT INTO xxCODE (codetype, code, dscp, progCode) VALUES "
                 "('ORNGroup', 'OE01', '歐恩餐飲', '1'), ('ORNGroup', 'OE02', '歐恩食品', '2'), "
                 "('ORNGroup', 'OE03', '歐恩物流', '3'), ('OTHER', 'X', 'not listed', '0')");
    }

    // rows() - 1 leaves out the header row, so listed counts the three companies. Tapping grid row
    // 3 picks OE03, and both its code and its description come back.
    void touchingARowPicksIt() {
        QStringList headers;
        int listed = 0;
        ModalAnswer answer([&](QWidget* window) {
            headers << grid(window)->textMatrix(0, 0) << grid(window)->textMatrix(0, 1);
            listed = grid(window)->rows() - 1;
            tapRow(window, 3);
        });
        ResultSet rst = companies();
        frmPickF2& window = frmPickF2::instance();
        QVERIFY(window.PickRST(rst, QString("簡碼"), QString("公司名稱")));
        QCOMPARE(window.PickCode, QString("OE03"));
        QCOMPARE(window.PickDscp, QString("歐恩物流"));
        QCOMPARE(headers, (QStringList{"簡碼", "公司名稱"}));
        QCOMPARE(listed, 3);
        QCOMPARE(window.windowTitle(), QString("代碼輸入輔助視窗"));
    }

    // Model row 1 is the second company, so the tap picks OE02; press and release come at the same
    // point on the viewport.
    void aFingerTapPicks() {
        ModalAnswer answer([this](QWidget* window) {
            FlexGrid* list = grid(window);
            const QPoint point = list->visualRect(list->model()->index(1, 1)).center();

            QTest::touchEvent(window, touchScreen.get()).press(0, point, list->viewport());
            QTest::touchEvent(window, touchScreen.get()).release(0, point, list->viewport());
        });
        ResultSet rst = companies();
        frmPickF2& window = frmPickF2::instance();
        QVERIFY(window.PickRST(rst));
        QCOMPARE(window.PickCode, QString("OE02"));
    }

    void keysPickTheCurrentRow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    // One Down from the opening row reaches OE02, so the list opens on its first row. Both Enter
    // and Space then pick the current row.
    void keysPickTheCurrentRow() {
        QFETCH(int, key);
        ModalAnswer answer([&](QWidget* window) {
            QTest::keyClick(grid(window), Qt::Key_Down);
            QTest::keyClick(grid(window), Qt::Key(key));
        });
        ResultSet rst = companies();
        frmPickF2& window = frmPickF2::instance();
        QVERIFY(window.PickRST(rst));
        QCOMPARE(window.PickCode, QString("OE02"));
        QCOMPARE(window.PickDscp, QString("歐恩食品"));
    }

    void cancelling_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("取消") << "cmdCancel";
        QTest::newRow("close box") << "close";
    }
    // PickCode is set to "stale" first, so the check shows that each way of cancelling clears it
    // rather than leaving an earlier pick.
    void cancelling() {
        QFETCH(QString, how);
        frmPickF2::instance().PickCode = "stale";
        ModalAnswer answer([&](QWidget* window) {
            if (how == "Esc")
                QTest::keyClick(grid(window), Qt::Key_Escape);
            else if (how == "close")
                window->close();
            else
                clickChild(window, "cmdCancel");
        });
        ResultSet rst = companies();
        QVERIFY(!frmPickF2::instance().PickRST(rst));
        QCOMPARE(frmPickF2::instance().PickCode, QString());
    }

    // With no headers given, PickRST titles the two columns with fixed defaults.
    void headersDefaultToCodeAndDescription() {
        QStringList headers;
        ModalAnswer answer([&](QWidget* window) {
            headers << grid(window)->textMatrix(0, 0) << grid(window)->textMatrix(0, 1);
            clickChild(window, "cmdCancel");
        });
        ResultSet rst = companies();
        frmPickF2::instance().PickRST(rst);
        QCOMPARE(headers, (QStringList{"代碼", "說明"}));
    }

    void eachCallListsOnlyItsOwnRows_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("other records")
            << "SELECT code, dscp FROM xxCODE WHERE codetype = 'OTHER'" << QStringList{"X"};
        QTest::newRow("no record") << "SELECT code, dscp FROM xxCODE WHERE 0" << QStringList{};
        QTest::newRow("one column")
            << "SELECT code FROM xxCODE WHERE codetype = 'OTHER'" << QStringList{"X"};
    }
    // The first call lists all companies and is cancelled, so the second must show only its own
    // rows. With no record there is nothing to tap, so it is cancelled and PickRST returns false.
    // A one-column query still gives a grid of 2 columns.
    void eachCallListsOnlyItsOwnRows() {
        QFETCH(QString, sql);
        QFETCH(QStringList, codes);
        ModalAnswer first([](QWidget* window) { clickChild(window, "cmdCancel"); });
        ResultSet all = companies();
        frmPickF2::instance().PickRST(all);

        QStringList listed;
        int cols = 0;
        ModalAnswer second([&](QWidget* window) {
            for (int row = 1; row < grid(window)->rows(); ++row)
                listed << grid(window)->textMatrix(row, 0);
            cols = grid(window)->cols();
            if (codes.isEmpty())
                clickChild(window, "cmdCancel");
            else
                tapRow(window, 1);
        });
        ResultSet rst = sharedConnection().query(sql);
        QCOMPARE(frmPickF2::instance().PickRST(rst), !codes.isEmpty());
        QCOMPARE(listed, codes);
        QCOMPARE(cols, 2);
        if (!codes.isEmpty())
            QCOMPARE(frmPickF2::instance().PickCode, codes.first());
    }
};

QTEST_MAIN(TestFrmPickF2)
#include "tst_frmpickf2.moc"
