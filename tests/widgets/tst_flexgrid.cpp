// The text grid: cells by row and column with the header in row 0, the find index, drawing held
// off while filling, fixed and hidden columns, the keys seen first.
#include "widgets/flexgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

class TestFlexGrid : public QObject {
    Q_OBJECT

private:
    // A grid like the message window's list: 4 columns, the first fixed, two rows.
    static void setUpListGrid(FlexGrid& grid) {
        // setRows(1) leaves only the header row 0, so the two addItem calls land in rows 1 and 2,
        // and with column 0 fixed the cursor can reach columns 1 to 3 only.
        grid.setCols(4);
        grid.setRows(1);
        grid.setFixedCols(1);
        grid.addItem("A\ta\tb\tc");
        grid.addItem("B\td\te\tf");
        // The key and mouse tests need a shown, active window with focus, so the helper waits
        // until the window system reports the grid active before giving it focus.
        grid.resize(600, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

private slots:
    // Each row gives a text and the three cells expected in row 1: a trailing tab adds no cell,
    // missing fields come out empty, fields past the third column are dropped, and an empty text
    // still makes a row of three empty cells.
    void addItemSplitsAtTabs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("exact") << "a\tb\tc" << QStringList{"a", "b", "c"};
        QTest::newRow("trailing tab") << "a\tb\tc\t" << QStringList{"a", "b", "c"};
        QTest::newRow("short") << "a" << QStringList{"a", "", ""};
        QTest::newRow("too many") << "a\tb\tc\td\te" << QStringList{"a", "b", "c"};
        QTest::newRow("empty") << "" << QStringList{"", "", ""};
    }
    void addItemSplitsAtTabs() {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(1);
        grid.addItem(text);
        // One header row plus the added row gives 2 rows, whatever the text held.
        QCOMPARE(grid.rows(), 2);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.textMatrix(1, col), cells[col]);
    }

    void headerRowIsShownAsColumnHeaders() {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(1);
        // Text put in row 0 does not become a data row: it becomes the horizontal header, so grid
        // row 1 is model row 0.
        grid.setTextMatrix(0, 0, "代碼");
        grid.setTextMatrix(0, 1, "說明");
        grid.addItem("A\tB");
        QCOMPARE(grid.model()->rowCount(), 1);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("說明"));
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QString("A"));
    }

    void withoutHeaderEveryRowIsData() {
        FlexGrid grid;
        // With no fixed rows, setRows(0) leaves the grid empty and every added item is data, so
        // grid row and model row are the same number and findRow can answer 0.
        grid.setFixedRows(0);
        grid.setCols(1);
        grid.setRows(0);
        grid.addItem("code");
        grid.addItem("dscp");
        QCOMPARE(grid.model()->rowCount(), 2);
        QVERIFY(grid.horizontalHeader()->isHidden());
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QString("code"));
        QCOMPARE(grid.findRow("code"), 0);
        // Widening after filling keeps the rows, and a cell in the new column takes text at the
        // same row and column in the model.
        grid.setCols(2);
        grid.setTextMatrix(1, 1, "x");
        QCOMPARE(grid.model()->index(1, 1).data().toString(), QString("x"));
        grid.setCurrentCell(1, 1);
        QCOMPARE(grid.row(), 1);
    }

    void cellsOutsideTheGridAreEmptyAndIgnored() {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(2);
        // Row 5 and column 7 lie outside the 2 by 2 grid, so these writes change nothing; reads
        // outside it, even at -1, give a null string, and removing row 9 leaves the row count at
        // 2.
        grid.setTextMatrix(5, 0, "x");
        grid.setTextMatrix(1, 7, "x");
        QCOMPARE(grid.textMatrix(5, 0), QString());
        QCOMPARE(grid.textMatrix(-1, 0), QString());
        grid.removeItem(9);
        QCOMPARE(grid.rows(), 2);
    }

    void findRowFollowsEveryChange() {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(1);
        // Rows 1 to 3 now hold k1, k2, k1 in column 0 and x, x, y in column 1: findRow gives the
        // first matching row, searches the column passed as its second argument, and answers -1
        // for no match or for a column past the last.
        grid.addItem("k1\tx");
        grid.addItem("k2\tx");
        grid.addItem("k1\ty");
        QCOMPARE(grid.findRow("k1"), 1);
        QCOMPARE(grid.findRow("x", 1), 1);
        QCOMPARE(grid.findRow("nothing"), -1);
        QCOMPARE(grid.findRow("k1", 9), -1);

        // k4 lands in row 4 and is found at once.
        grid.addItem("k4\tz");
        QCOMPARE(grid.findRow("k4"), 4);
        grid.setTextMatrix(1, 0, "k9"); // the first k1 goes: the next one takes over
        QCOMPARE(grid.findRow("k1"), 3);
        QCOMPARE(grid.findRow("k9"), 1);
        grid.setTextMatrix(4, 0, "k2"); // a later duplicate does not take over
        QCOMPARE(grid.findRow("k2"), 2);
        // Removing row 2 shifts the rest up: k9 stays in row 1, the second k1 moves to 2 and k2
        // moves from 4 to 3.
        grid.removeItem(2);
        QCOMPARE(grid.findRow("k2"), 3);
        QCOMPARE(grid.findRow("k1"), 2);
        // Cutting back to 2 rows drops every row past 1, and their keys with them.
        grid.setRows(2);
        QCOMPARE(grid.findRow("k1"), -1);
        QCOMPARE(grid.findRow("k9"), 1);
        grid.setTextMatrix(0, 0, "k9"); // the header row is never found
        QCOMPARE(grid.findRow("k9"), 1);

        // Rows added empty and filled cell by cell, as the windows append their rows.
        grid.setRows(4);
        // The new rows 2 and 3 are empty, so the empty text finds the first of them; filling row 3
        // first still leaves row 2 as the first empty row.
        QCOMPARE(grid.findRow(""), 2);
        grid.setTextMatrix(3, 0, "k5");
        QCOMPARE(grid.findRow("k5"), 3);
        QCOMPARE(grid.findRow(""), 2);
        grid.setTextMatrix(2, 0, "k6");
        QCOMPARE(grid.findRow(""), -1);
        QCOMPARE(grid.findRow("k6"), 2);
        // Growing to 5 rows adds one more empty row, found at 4 until it is filled.
        grid.setRows(5);
        QCOMPARE(grid.findRow(""), 4);
        grid.setTextMatrix(4, 0, "k7");
        QCOMPARE(grid.findRow(""), -1);
        QCOMPARE(grid.findRow("k7"), 4);
        QCOMPARE(grid.findRow("k5"), 3);
    }

    void fillingWithDrawingOffTellsTheViewOnce() {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(1);
        // Column 2 is hidden before drawing is held off and column 3 while it is off; both must
        // still be hidden once the view is handed the rows.
        grid.setColHidden(2, true);
        QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
        grid.setRedraw(false);
        grid.setCols(4);
        grid.setColHidden(3, true);
        for (int row = 1; row <= 500; ++row)
            grid.addItem(QString("%1\tb\tc\td").arg(row));
        grid.setTextMatrix(0, 0, "head");
        // While drawing is off nothing reaches the model: no rows, and the header text waits as
        // well.
        QCOMPARE(grid.model()->rowCount(), 0);
        QVERIFY(!grid.updatesEnabled());
        // Turning drawing back on hands all 500 rows over in a single rowsInserted, applies the
        // fourth column and the header, and the find index covers rows filled meanwhile: row N
        // holds the key N, so "250" is found at 250.
        grid.setRedraw(true);
        QVERIFY(grid.updatesEnabled());
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(grid.model()->rowCount(), 500);
        QCOMPARE(grid.model()->columnCount(), 4);
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("head"));
        QVERIFY(grid.isColumnHidden(2));
        QVERIFY(grid.isColumnHidden(3));
        QCOMPARE(grid.findRow("250"), 250);
    }

    void columnSettings() {
        FlexGrid grid;
        grid.setCols(4);
        grid.setRows(1);
        grid.addItem("a\tb\tc\tsomething much longer than its header");
        grid.setTextMatrix(0, 3, "h");
        // 1500 twips come out as 100 pixels, that is 15 twips to a pixel in this setup.
        grid.setColWidthTwips(0, 1500);
        QCOMPARE(grid.columnWidth(0), 100);
        // Only the horizontal alignment is set; the model reports it with vertical centring added.
        grid.setColAlignment(1, Qt::AlignRight);
        const auto alignment =
            grid.model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        QCOMPARE(alignment, Qt::AlignRight | Qt::AlignVCenter);
        // Sizing column 3 to fit makes it wider than its longest text, here the data cell rather
        // than the one-letter header.
        grid.autoSize(3, 3);
        QVERIFY(grid.columnWidth(3) >
                grid.fontMetrics().horizontalAdvance("something much longer than its header"));
        grid.setColDataType(2, QMetaType::Int);
        QCOMPARE(grid.colDataType(2), int(QMetaType::Int));
        // Rows are at least 36 pixels high by default.
        QVERIFY(grid.verticalHeader()->defaultSectionSize() >= 36);
    }

    void fixedColumnsTakeNoCursor() {
        FlexGrid grid;
        setUpListGrid(grid);
        // Column 0 is fixed, so putting the cursor there leaves no current column, reported as -1;
        // a click on a fixed cell is refused the same way.
        grid.setCurrentCell(1, 0);
        QCOMPARE(grid.col(), -1);
        const QModelIndex fixed = grid.model()->index(0, 0);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(fixed).center());
        QCOMPARE(grid.col(), -1);

        // Tab from the last column wraps to the next row and passes over the fixed column, landing
        // on row 2, column 1.
        grid.setCurrentCell(1, 3);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.col(), 1);
    }

    void keyDownSeesGridKeysFirst() {
        FlexGrid grid;
        setUpListGrid(grid);
        QList<int> keys;
        // The hook is called with every key before the grid acts on it; it answers true only for
        // F1, and Right, answered false, still moves the cursor from column 1 to 2.
        grid.keyDown = [&](QKeyEvent* key) {
            keys << key->key();
            return key->key() == Qt::Key_F1;
        };
        grid.setCurrentCell(1, 1);
        QTest::keyClick(&grid, Qt::Key_F1);
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(keys, (QList<int>{Qt::Key_F1, Qt::Key_Right}));
        QCOMPARE(grid.col(), 2);
    }

    void removeItemKeepsTheRest() {
        FlexGrid grid;
        grid.setCols(1);
        grid.setRows(1);
        // Rows 1 to 3 hold a, b and c under the header row.
        for (const char* text : {"a", "b", "c"})
            grid.addItem(text);
        // Removing row 2 takes out b; c moves up to row 2, leaving 3 grid rows and 2 model rows,
        // the header not counted in the model.
        grid.removeItem(2);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.textMatrix(2, 0), QString("c"));
        QCOMPARE(grid.model()->rowCount(), 2);
    }
};

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
