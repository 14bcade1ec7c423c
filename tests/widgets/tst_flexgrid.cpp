// The grid: cells by row and column with the header in row 0, the find index, drawing held off
// while filling, fixed and hidden columns, and the editing hooks driven by real keys.
#include "widgets/flexgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestFlexGrid : public QObject {
    Q_OBJECT

private:
    // A grid like the staff-coupon grid: 9 columns, the first 4 fixed, 0 and 1 hidden.
    static void setUpCouponGrid(FlexGrid& grid) {
        grid.setCols(9);
        grid.setRows(1);
        grid.setFixedCols(4);
        const QStringList headers =
            QString("RNO|KEY|帳單號|金額|公司別|人事代碼|券號|上傳|狀態").split('|');
        for (int col = 0; col < headers.size(); ++col)
            grid.setTextMatrix(0, col, headers[col]);
        grid.setColHidden(0, true);
        grid.setColHidden(1, true);
        grid.setEditable(true);
        grid.addItem("A_1\t\tA\t100\t\t\t000001\t\t");
        grid.addItem("B_2\t\tB\t200\t\t\t000002\t\t");
        grid.resize(900, 400);
        grid.show();
        QApplication::setActiveWindow(&grid);
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    // Types as a user would: each key goes to whatever has the focus, the editor once it opens.
    static void type(const QString& text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

    static QLineEdit* openEditor(FlexGrid& grid) { return grid.findChild<QLineEdit*>(); }

private slots:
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
        QCOMPARE(grid.rows(), 2);
        for (int col = 0; col < 3; ++col)
            QCOMPARE(grid.textMatrix(1, col), cells[col]);
    }

    void headerRowIsShownAsColumnHeaders() {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(1);
        grid.setTextMatrix(0, 0, "代碼");
        grid.setTextMatrix(0, 1, "說明");
        grid.addItem("A\tB");
        QCOMPARE(grid.model()->rowCount(), 1);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("說明"));
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QString("A"));
    }

    void withoutHeaderEveryRowIsData() {
        FlexGrid grid;
        grid.setFixedRows(0);
        grid.setCols(1);
        grid.setRows(0);
        grid.addItem("code");
        grid.addItem("dscp");
        QCOMPARE(grid.model()->rowCount(), 2);
        QVERIFY(grid.horizontalHeader()->isHidden());
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QString("code"));
        QCOMPARE(grid.findRow("code"), 0);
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
        grid.addItem("k1\tx");
        grid.addItem("k2\tx");
        grid.addItem("k1\ty");
        QCOMPARE(grid.findRow("k1"), 1);
        QCOMPARE(grid.findRow("x", 1), 1);
        QCOMPARE(grid.findRow("nothing"), -1);
        QCOMPARE(grid.findRow("k1", 9), -1);

        grid.addItem("k4\tz");
        QCOMPARE(grid.findRow("k4"), 4);
        grid.setTextMatrix(1, 0, "k9"); // the first k1 goes: the next one takes over
        QCOMPARE(grid.findRow("k1"), 3);
        QCOMPARE(grid.findRow("k9"), 1);
        grid.setTextMatrix(4, 0, "k2"); // a later duplicate does not take over
        QCOMPARE(grid.findRow("k2"), 2);
        grid.removeItem(2);
        QCOMPARE(grid.findRow("k2"), 3);
        QCOMPARE(grid.findRow("k1"), 2);
        grid.setRows(2);
        QCOMPARE(grid.findRow("k1"), -1);
        QCOMPARE(grid.findRow("k9"), 1);
        grid.setTextMatrix(0, 0, "k9"); // the header row is never found
        QCOMPARE(grid.findRow("k9"), 1);

        // Rows added empty and filled cell by cell, as the windows append their rows.
        grid.setRows(4);
        QCOMPARE(grid.findRow(""), 2);
        grid.setTextMatrix(3, 0, "k5");
        QCOMPARE(grid.findRow("k5"), 3);
        QCOMPARE(grid.findRow(""), 2);
        grid.setTextMatrix(2, 0, "k6");
        QCOMPARE(grid.findRow(""), -1);
        QCOMPARE(grid.findRow("k6"), 2);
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
        grid.setColHidden(2, true);
        QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
        grid.setRedraw(false);
        grid.setCols(4);
        grid.setColHidden(3, true);
        for (int row = 1; row <= 500; ++row)
            grid.addItem(QString("%1\tb\tc\td").arg(row));
        grid.setTextMatrix(0, 0, "head");
        QCOMPARE(grid.model()->rowCount(), 0);
        QVERIFY(!grid.updatesEnabled());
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
        grid.setColWidthTwips(0, 1500);
        QCOMPARE(grid.columnWidth(0), 100);
        grid.setColAlignment(1, Qt::AlignRight);
        const auto alignment =
            grid.model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        QCOMPARE(alignment, Qt::AlignRight | Qt::AlignVCenter);
        grid.autoSize(3, 3);
        QVERIFY(grid.columnWidth(3) >
                grid.fontMetrics().horizontalAdvance("something much longer than its header"));
        grid.setColDataType(2, QMetaType::Int);
        QCOMPARE(grid.colDataType(2), int(QMetaType::Int));
        QVERIFY(grid.verticalHeader()->defaultSectionSize() >= 36);
    }

    void fixedColumnsTakeNoCursorAndNoEdit() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        grid.setCurrentCell(1, 2);
        QCOMPARE(grid.col(), -1);
        const QModelIndex fixed = grid.model()->index(0, 3);
        QVERIFY(!(grid.model()->flags(fixed) & Qt::ItemIsEditable));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(fixed).center());
        QCOMPARE(grid.col(), -1);

        grid.setCurrentCell(1, 8);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.row(), 2);
        QCOMPARE(grid.col(), 4);
    }

    void currentCellChangedLetsTheWindowRedirect() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        connect(&grid, &FlexGrid::currentCellChanged, &grid, [&grid](int row, int col) {
            if (col == 7)
                grid.setCurrentCell(row, 4);
        });
        grid.setCurrentCell(1, 6);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.row(), 1);
        QCOMPARE(grid.col(), 4);
    }

    void beforeEditRefusesTheEditor() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        QList<QPair<int, int>> asked;
        grid.beforeEdit = [&](int row, int col) {
            asked << qMakePair(row, col);
            return col != 8;
        };
        grid.setCurrentCell(2, 8);
        QTest::keyClicks(&grid, "x");
        QVERIFY(!grid.isEditing());
        QCOMPARE(grid.textMatrix(2, 8), QString());
        QCOMPARE(grid.row(), 2); // typing never jumps to another row
        QCOMPARE(asked, (QList<QPair<int, int>>{{2, 8}}));

        grid.setCurrentCell(2, 5);
        QTest::keyClicks(&grid, "x");
        QVERIFY(grid.isEditing());
    }

    void validateEditRefusalKeepsTheEditorOpen() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        QStringList validated;
        int afterEdits = 0;
        grid.validateEdit = [&](int, int, const QString& text) {
            validated << text;
            return text.size() <= 4;
        };
        grid.afterEdit = [&](int, int) { ++afterEdits; };
        grid.setCurrentCell(1, 4);
        type("ABCDE");
        QLineEdit* editor = openEditor(grid);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(grid.isEditing());
        QCOMPARE(editor->text(), QString("ABCDE"));
        QCOMPARE(grid.textMatrix(1, 4), QString());
        QCOMPARE(afterEdits, 0);

        QTest::keyClick(editor, Qt::Key_Tab); // refused again: the cursor stays
        QCOMPARE(grid.col(), 4);
        QVERIFY(grid.isEditing());

        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!grid.isEditing());
        QCOMPARE(grid.textMatrix(1, 4), QString("ABCD"));
        QCOMPARE(afterEdits, 1);
        QCOMPARE(validated, (QStringList{"ABCDE", "ABCDE", "ABCD"}));
    }

    void enterTurnedIntoTabMovesAfterTheEditWasHandled() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        QStringList events;
        grid.keyDownEdit = [&](QKeyEvent* key) {
            if (key->key() == Qt::Key_Return)
                grid.queueTab();
            return false;
        };
        grid.afterEdit = [&](int row, int col) {
            events << QString("after %1,%2 text %3 at col %4")
                          .arg(row)
                          .arg(col)
                          .arg(grid.textMatrix(row, col))
                          .arg(grid.col());
            QCoreApplication::processEvents(); // as the status panel does while it flashes
            events << QString("after done at col %1").arg(grid.col());
        };
        grid.setCurrentCell(1, 5);
        type("123456");
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        QTRY_COMPARE(grid.col(), 6);
        QCOMPARE(grid.row(), 1);
        QCOMPARE(events, (QStringList{"after 1,5 text 123456 at col 5", "after done at col 5"}));
    }

    void refusedTextDropsTheQueuedTab() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        grid.keyDownEdit = [&](QKeyEvent* key) {
            if (key->key() == Qt::Key_Return)
                grid.queueTab();
            return false;
        };
        grid.validateEdit = [](int, int, const QString& text) {
            QCoreApplication::processEvents(); // the status panel's flash lets the Tab through
            return text.size() <= 4;
        };
        grid.setCurrentCell(1, 4);
        type("ABCDE");
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(grid.isEditing());
        QCOMPARE(grid.col(), 4);

        QTest::keyClick(openEditor(grid), Qt::Key_Backspace);
        QTest::keyClick(openEditor(grid), Qt::Key_Return);
        QTRY_COMPARE(grid.col(), 5);
        QCoreApplication::processEvents();
        QCOMPARE(grid.col(), 5); // one Tab, one move
        QCOMPARE(grid.textMatrix(1, 4), QString("ABCD"));
    }

    void keyDownSeesGridKeysFirst() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        QList<int> keys;
        grid.keyDown = [&](QKeyEvent* key) {
            keys << key->key();
            return key->key() == Qt::Key_F1;
        };
        grid.setCurrentCell(1, 4);
        QTest::keyClick(&grid, Qt::Key_F1);
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(keys, (QList<int>{Qt::Key_F1, Qt::Key_Right}));
        QCOMPARE(grid.col(), 5);
    }

    void escapeCancelsWithoutAfterEdit() {
        FlexGrid grid;
        setUpCouponGrid(grid);
        int afterEdits = 0;
        grid.afterEdit = [&](int, int) { ++afterEdits; };
        grid.setCurrentCell(1, 6);
        QTest::keyClicks(&grid, "9");
        QTest::keyClick(openEditor(grid), Qt::Key_Escape);
        QVERIFY(!grid.isEditing());
        QCOMPARE(grid.textMatrix(1, 6), QString("000001"));
        QCOMPARE(afterEdits, 0);
    }

    void removeItemKeepsTheRest() {
        FlexGrid grid;
        grid.setCols(1);
        grid.setRows(1);
        for (const char* text : {"a", "b", "c"})
            grid.addItem(text);
        grid.removeItem(2);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.textMatrix(2, 0), QString("c"));
        QCOMPARE(grid.model()->rowCount(), 2);
    }
};

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
