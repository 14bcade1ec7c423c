// Filling a grid from a real SQLite query result, and the status panel's flash.
#include "db/dbclient.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "widgets/dispelamsg.h"
#include "widgets/flexgrid.h"
#include "widgets/gridloading.h"
#include "widgets/statuspanel.h"

#include <QTest>

namespace {

// Records the flood fill each time the panel is painted.
class PaintWatcher : public QObject {
public:
    // The watcher installs itself as an event filter on the panel it is given; the panel is not
    // owned and must outlive the watcher.
    explicit PaintWatcher(StatusPanel* panel)
        : panel(panel) {
        panel->installEventFilter(this);
    }
    // One entry per paint of the panel, in paint order.
    QList<int> floods;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == panel && event->type() == QEvent::Paint)
            floods << panel->floodPercent();
        // Returning false lets every paint go on to the panel as usual.
        return false;
    }

private:
    StatusPanel* panel;
};

} // namespace

class TestGridLoading : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    // A grid holding one earlier row, to see whether a load left it alone.
    static void fillWithEarlierRow(FlexGrid& grid) {
        grid.setCols(1);
        grid.setRows(1);
        grid.setTextMatrix(0, 0, "old");
        grid.addItem("kept");
    }

private slots:
    void init() {
        // Each test gets a fresh SQLite database with three rows: B has a NULL description and C's
        // description holds a TAB made with char(9).
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::SQLite);
        db->openShared();
        db->exec("CREATE TABLE pairs (code varchar(10), dscp varchar(40), amount integer)");
        db->exec("INSERT INTO pairs VALUES ('A', 'first', 10)");
        db->exec("INSERT INTO pairs VALUES ('B', NULL, 20)");
        db->exec("INSERT INTO pairs VALUES ('C', 'with' || char(9) || 'tab', 30)");
    }
    // Dropping the database after each test keeps one test's rows out of the next.
    void cleanup() { db.reset(); }

    void fillsHeaderAndRows() {
        FlexGrid grid;
        fillWithEarlierRow(grid);
        ResultSet rst = sharedConnection().query("SELECT code, dscp FROM pairs ORDER BY code");
        // The load replaces the earlier row: one header row of field names plus the three records
        // gives 4 rows and 2 columns.
        QVERIFY(FGLoadRST(grid, rst));
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.cols(), 2);
        QCOMPARE(grid.textMatrix(0, 0), QString("code"));
        QCOMPARE(grid.textMatrix(0, 1), QString("dscp"));
        QCOMPARE(grid.textMatrix(1, 0), QString("A"));
        QCOMPARE(grid.textMatrix(1, 1), QString("first"));
        QCOMPARE(grid.textMatrix(2, 1), QString());       // null
        QCOMPARE(grid.textMatrix(3, 1), QString("with")); // the TAB spills over
        // The column's data type is taken from the result set's field type.
        QCOMPARE(grid.colDataType(0), rst.fieldType(0));
        // The load reads to the end but leaves the result set open, and drawing is on again
        // afterwards.
        QVERIFY(rst.eof());
        QVERIFY(rst.isOpen());
        QVERIFY(grid.redraw());
        QCOMPARE(grid.model()->rowCount(), 3);
    }

    void numbersShowAsPlainText() {
        FlexGrid grid;
        ResultSet rst =
            sharedConnection().query("SELECT amount, amount * 1.5 FROM pairs ORDER BY code");
        // A computed 10 times 1.5 shows as 15 and B's 20 times 1.5 as 30, with no trailing
        // decimals.
        QVERIFY(FGLoadRST(grid, rst));
        QCOMPARE(grid.textMatrix(1, 0), QString("10"));
        QCOMPARE(grid.textMatrix(1, 1), QString("15"));
        QCOMPARE(grid.textMatrix(2, 1), QString("30"));
    }

    void readsFromWhereTheResultSetStands() {
        FlexGrid grid;
        ResultSet rst = sharedConnection().query("SELECT code FROM pairs ORDER BY code");
        // Stepping past A first makes the load start at B: header plus B and C gives 3 rows.
        rst.moveNext();
        QVERIFY(FGLoadRST(grid, rst));
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.textMatrix(1, 0), QString("B"));
    }

    void emptyOrClosedResultLeavesTheGrid_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("no record") << false;
        QTest::newRow("closed") << true;
    }
    void emptyOrClosedResultLeavesTheGrid() {
        QFETCH(bool, closed);
        FlexGrid grid;
        fillWithEarlierRow(grid);
        grid.setRedraw(false);
        ResultSet rst =
            sharedConnection().query("SELECT code, dscp FROM pairs WHERE code = 'none'");
        // Both an empty result and a closed one make the load return false.
        if (closed)
            rst.close();
        QVERIFY(!FGLoadRST(grid, rst));
        // The earlier grid stays as it was, yet drawing, switched off before the call, is on again
        // afterwards.
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.cols(), 1);
        QCOMPARE(grid.textMatrix(1, 0), QString("kept"));
        QVERIFY(grid.redraw());
    }

    void dispElaMsgFlashesBeepsAndKeepsTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("message") << QString("公司簡碼不可超過四碼");
        QTest::newRow("empty") << QString();
    }
    void dispElaMsgFlashesBeepsAndKeepsTheText() {
        QFETCH(QString, text);
        RecordingDialogs dialogs;
        StatusPanel panel;
        panel.setCaption("before");
        panel.resize(300, 30);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The watcher is installed only after the panel is exposed, so the floods it records come
        // from the message call.
        PaintWatcher watcher(&panel);
        DispElaMsg(panel, text);
        QCOMPARE(panel.caption(), text);
        // The message beeps twice and the flood ends back at 0, with text or without.
        QCOMPARE(dialogs.beeps, 2);
        QCOMPARE(panel.floodPercent(), 0);
        QVERIFY(watcher.floods.contains(100)); // painted lit before the beeps and the pause
    }
};

QTEST_MAIN(TestGridLoading)
#include "tst_gridloading.moc"
