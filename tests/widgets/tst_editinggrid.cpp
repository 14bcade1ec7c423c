// The editing grid over a table model: the cursor passes the cells the model does not enable,
// the window's hooks refuse an edit or a text, act on a committed text and see the keys first,
// an Enter turned into Tab moves once the edit is handled, and the highlight always stays on the
// current cell, also where the window sends the cursor on.
#include "widgets/editinggrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

// Each test builds its own CouponGrid, sets only the hooks it checks, and drives the grid with
// real key and mouse events.
class TestEditingGrid : public QObject {
    Q_OBJECT

private:
    // A model like the staff coupons: 9 columns, the first 4 not enabled (fixed), 0 and 1
    // hidden in the grid, two rows.
    struct CouponGrid {
        // The model starts with 0 rows and 9 columns. It is declared before the grid, so the grid,
        // which holds a pointer to it, is destroyed first.
        QStandardItemModel model{0, 9};
        EditingGrid grid;

        CouponGrid() {
            model.setHorizontalHeaderLabels(
                QString("RNO|KEY|帳單號|金額|公司別|人事代碼|券號|上傳|狀態").split('|'));
            // The cells are separated by tabs and are, in order: RNO, KEY, bill, amount, company,
            // staff, coupon number, upload, status. Only the first four and the coupon number have
            // text.
            addRow("A_1\t\tA\t100\t\t\t000001\t\t");
            addRow("B_2\t\tB\t200\t\t\t000002\t\t");
            grid.setModel(&model);
            // Columns 0 and 1 are hidden on top of being fixed, so the cursor's moves in these
            // tests see only columns 2 to 8.
            grid.setColumnHidden(0, true);
            grid.setColumnHidden(1, true);
            grid.setEditable(true);
            grid.resize(900, 400);
        }
        void addRow(const QString& cells) {
            QList<QStandardItem*> items;
            for (const QString& text : cells.split('\t')) {
                auto* item = new QStandardItem(text);
                // The first four items get only ItemNeverHasChildren, which leaves out enabled,
                // selectable and editable. The remaining items keep QStandardItem's default flags,
                // so they can take the cursor and be edited.
                if (items.size() < 4)
                    item->setFlags(Qt::ItemNeverHasChildren);
                items << item;
            }
            model.appendRow(items);
        }
        // Key and click tests need a window that is really active. It returns false instead of
        // failing, so the caller can QVERIFY it.
        bool showActive() {
            grid.show();
            QApplication::setActiveWindow(&grid);
            if (!QTest::qWaitForWindowActive(&grid))
                return false;
            // The grid itself takes the focus, so keys sent to the focus widget reach it until an
            // editor opens.
            grid.setFocus();
            return true;
        }
        QModelIndex cell(int row, int col) const { return model.index(row, col); }
        QString text(int row, int col) const { return cell(row, col).data().toString(); }
        void setCurrent(int row, int col) { grid.setCurrentIndex(cell(row, col)); }
        int row() const { return grid.currentIndex().row(); }
        int col() const { return grid.currentIndex().column(); }
        // findChild returns null when the grid has no QLineEdit child; tests check it before using
        // it where that matters.
        QLineEdit* editor() const { return grid.findChild<QLineEdit*>(); }
        QModelIndexList highlighted() const { return grid.selectionModel()->selectedIndexes(); }
    };

    // Types as a user would: each key goes to whatever has the focus, the editor once it opens.
    static void type(const QString& text) {
        // The focus widget is looked up again for each key, so the first key can open the editor
        // and the following ones land in it. Only Latin-1 text types correctly this way.
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

    // Formats a cell as "row,col", which the hooks record to show which cells they were called
    // for.
    static QString at(const QModelIndex& cell) {
        return QString("%1,%2").arg(cell.row()).arg(cell.column());
    }

private slots:
    void fixedCellsTakeNoCursorAndNoEdit() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        coupons.setCurrent(0, 2);
        // Column 2 is fixed, so asking for it as current leaves no current cell, and a click on
        // fixed column 3 does not give one either.
        QVERIFY(!coupons.grid.currentIndex().isValid());
        QTest::mouseClick(coupons.grid.viewport(), Qt::LeftButton, {},
                          coupons.grid.visualRect(coupons.cell(0, 3)).center());
        QVERIFY(!coupons.grid.currentIndex().isValid());
        QVERIFY(!coupons.grid.isEditing());

        coupons.setCurrent(0, 8);
        // From column 8, Tab goes to the next row and passes hidden columns 0 and 1 and fixed
        // columns 2 and 3, landing on column 4.
        QTest::keyClick(&coupons.grid, Qt::Key_Tab);
        QCOMPARE(coupons.row(), 1);
        QCOMPARE(coupons.col(), 4);
    }

    // The window sends the cursor from column 7 back to column 4, by a key or by a click: the
    // highlight goes with it, and a text typed then goes into the highlighted cell.
    void cursorPlaceTakesTheHighlightAlong_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("Tab") << false;
        QTest::newRow("click") << true;
    }
    void cursorPlaceTakesTheHighlightAlong() {
        QFETCH(bool, click);
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        // cursorPlace is given each cell the cursor would go to and returns where it goes instead:
        // column 7 is redirected to column 4 of the same row.
        coupons.grid.cursorPlace = [&](const QModelIndex& cell) {
            return cell.column() == 7 ? coupons.cell(cell.row(), 4) : cell;
        };
        coupons.setCurrent(0, 6);
        if (click)
            QTest::mouseClick(coupons.grid.viewport(), Qt::LeftButton, {},
                              coupons.grid.visualRect(coupons.cell(0, 7)).center());
        else
            QTest::keyClick(&coupons.grid, Qt::Key_Tab);
        QCOMPARE(coupons.row(), 0);
        QCOMPARE(coupons.col(), 4);
        // Exactly the cell the cursor ended on is highlighted, not the cell it was first sent to.
        QCOMPARE(coupons.highlighted(), QModelIndexList{coupons.cell(0, 4)});
        type("TPE");
        QTest::keyClick(coupons.editor(), Qt::Key_Return);
        QCOMPARE(coupons.text(0, 4), QString("TPE"));
        QCOMPARE(coupons.text(0, 7), QString());
    }

    void beforeEditRefusesTheEditor() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        QStringList asked;
        coupons.grid.beforeEdit = [&](const QModelIndex& cell) {
            asked << at(cell);
            // The editor is refused on column 8 only. Each cell asked about is recorded, so the
            // check below also shows that beforeEdit ran just once.
            return cell.column() != 8;
        };
        coupons.setCurrent(1, 8);
        QTest::keyClicks(&coupons.grid, "x");
        QVERIFY(!coupons.grid.isEditing());
        QCOMPARE(coupons.text(1, 8), QString());
        QCOMPARE(coupons.row(), 1); // typing never jumps to another row
        QCOMPARE(asked, QStringList{"1,8"});

        coupons.setCurrent(1, 5);
        QTest::keyClicks(&coupons.grid, "x");
        // Column 5 is allowed by beforeEdit, so the same key opens the editor there.
        QVERIFY(coupons.grid.isEditing());
    }

    void validateEditRefusalKeepsTheEditorOpen() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        QStringList validated;
        QStringList afterEdits;
        coupons.grid.validateEdit = [&](const QModelIndex&, const QString& text) {
            validated << text;
            // Texts of up to 4 characters are accepted. A refused text leaves the model unchanged,
            // leaves the editor open, and calls no afterEdit.
            return text.size() <= 4;
        };
        coupons.grid.afterEdit = [&](const QModelIndex& cell) { afterEdits << at(cell); };
        coupons.setCurrent(0, 4);
        type("ABCDE");
        QLineEdit* editor = coupons.editor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(coupons.grid.isEditing());
        QCOMPARE(editor->text(), QString("ABCDE"));
        QCOMPARE(coupons.text(0, 4), QString());
        QCOMPARE(afterEdits, QStringList());

        // Tab also commits, so the same text is validated a second time and refused again.
        QTest::keyClick(editor, Qt::Key_Tab); // refused again: the cursor stays
        QCOMPARE(coupons.col(), 4);
        QVERIFY(coupons.grid.isEditing());

        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!coupons.grid.isEditing());
        QCOMPARE(coupons.text(0, 4), QString("ABCD"));
        QCOMPARE(afterEdits, QStringList{"0,4"});
        // The validator ran three times, in order: Return, Tab, then Return again after the
        // Backspace.
        QCOMPARE(validated, (QStringList{"ABCDE", "ABCDE", "ABCD"}));
    }

    void enterTurnedIntoTabMovesAfterTheEditWasHandled() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        EditingGrid& grid = coupons.grid;
        QStringList events;
        // keyDownEdit sees the keys typed in the editor. It returns false so that the grid still
        // handles Return as a commit, and only queues a Tab for later.
        grid.keyDownEdit = [&](QKeyEvent* key) {
            if (key->key() == Qt::Key_Return)
                grid.queueTab();
            return false;
        };
        grid.afterEdit = [&](const QModelIndex& cell) {
            events << QString("after %1 text %2 at col %3")
                          .arg(at(cell), cell.data().toString())
                          .arg(coupons.col());
            // While afterEdit runs, the queued Tab may be delivered by this event loop but must
            // not move the cursor; the record below shows column 5 both before and after.
            QCoreApplication::processEvents(); // as the status panel does while it flashes
            events << QString("after done at col %1").arg(coupons.col());
        };
        coupons.setCurrent(0, 5);
        type("123456");
        QTest::keyClick(coupons.editor(), Qt::Key_Return);
        // The Tab is queued, so the move to column 6 comes only later; QTRY_COMPARE waits for it.
        QTRY_COMPARE(coupons.col(), 6);
        QCOMPARE(coupons.row(), 0);
        QCOMPARE(events, (QStringList{"after 0,5 text 123456 at col 5", "after done at col 5"}));
        QCOMPARE(coupons.highlighted(), QModelIndexList{coupons.cell(0, 6)});
    }

    void refusedTextDropsTheQueuedTab() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        EditingGrid& grid = coupons.grid;
        grid.keyDownEdit = [&](QKeyEvent* key) {
            if (key->key() == Qt::Key_Return)
                grid.queueTab();
            return false;
        };
        grid.validateEdit = [](const QModelIndex&, const QString& text) {
            // Events processed during validation let the queued Tab through before the text is
            // refused. The refusal must drop that Tab, so the cursor stays in column 4.
            QCoreApplication::processEvents(); // the status panel's flash lets the Tab through
            return text.size() <= 4;
        };
        coupons.setCurrent(0, 4);
        type("ABCDE");
        QTest::keyClick(coupons.editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(grid.isEditing());
        QCOMPARE(coupons.col(), 4);

        QTest::keyClick(coupons.editor(), Qt::Key_Backspace);
        QTest::keyClick(coupons.editor(), Qt::Key_Return);
        // After the accepted commit, the Tab queued by the second Return moves the cursor once.
        // The extra event processing below shows that no earlier Tab is left to move it again.
        QTRY_COMPARE(coupons.col(), 5);
        QCoreApplication::processEvents();
        QCOMPARE(coupons.col(), 5); // one Tab, one move
        QCOMPARE(coupons.text(0, 4), QString("ABCD"));
    }

    void keyDownSeesGridKeysFirst() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        QList<int> keys;
        coupons.grid.keyDown = [&](QKeyEvent* key) {
            keys << key->key();
            // Returning true for F1 takes the key away from the grid. Right is not taken, so the
            // grid still moves from column 4 to 5, and both keys were seen first.
            return key->key() == Qt::Key_F1;
        };
        coupons.setCurrent(0, 4);
        QTest::keyClick(&coupons.grid, Qt::Key_F1);
        QTest::keyClick(&coupons.grid, Qt::Key_Right);
        QCOMPARE(keys, (QList<int>{Qt::Key_F1, Qt::Key_Right}));
        QCOMPARE(coupons.col(), 5);
    }

    void escapeCancelsWithoutAfterEdit() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        int afterEdits = 0;
        coupons.grid.afterEdit = [&](const QModelIndex&) { ++afterEdits; };
        coupons.setCurrent(0, 6);
        // Typing "9" on column 6 opens the editor. Escape then closes it with the model still
        // holding "000001" and without calling afterEdit.
        QTest::keyClicks(&coupons.grid, "9");
        QTest::keyClick(coupons.editor(), Qt::Key_Escape);
        QVERIFY(!coupons.grid.isEditing());
        QCOMPARE(coupons.text(0, 6), QString("000001"));
        QCOMPARE(afterEdits, 0);
    }

    // A touch on the current cell goes to the window's pointer edit, past beforeEdit; typing
    // still opens the editor.
    void touchOnTheCurrentCellGoesToPointerEdit() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        QStringList touched;
        // A click on the cell that is already current calls pointerEdit with that cell and opens
        // no editor.
        coupons.grid.pointerEdit = [&](const QModelIndex& cell) { touched << at(cell); };
        coupons.setCurrent(0, 5);
        QTest::mouseClick(coupons.grid.viewport(), Qt::LeftButton, {},
                          coupons.grid.visualRect(coupons.cell(0, 5)).center());
        QCOMPARE(touched, QStringList{"0,5"});
        QVERIFY(!coupons.grid.isEditing());
        type("7");
        QVERIFY(coupons.grid.isEditing());
    }

    void fitColumnsFitsTheShownColumns() {
        CouponGrid coupons;
        // The grid is never shown here: fitColumns sizes columns from their contents and header
        // text alone. Column 6 gets longer text than its header, so the check below asks for a
        // width beyond that text.
        coupons.model.setItem(0, 6, new QStandardItem("something much longer than its header"));
        coupons.grid.fitColumns();
        QVERIFY(coupons.grid.columnWidth(6) > coupons.grid.fontMetrics().horizontalAdvance(
                                                  "something much longer than its header"));
        QVERIFY(coupons.grid.columnWidth(2) >
                coupons.grid.horizontalHeader()->fontMetrics().horizontalAdvance("帳單號"));
        // Apart from the columns, fitColumns also gives rows a default height of at least 36.
        QVERIFY(coupons.grid.verticalHeader()->defaultSectionSize() >= 36);
    }
};

// The full QApplication main is used because the grid, the editor and the window activation need
// widgets.
QTEST_MAIN(TestEditingGrid)
#include "tst_editinggrid.moc"
