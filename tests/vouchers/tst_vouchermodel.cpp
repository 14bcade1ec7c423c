// The voucher pages as tables: the columns of the two grids, every change checked by Qt's model
// tester, the key index against a plain search after long runs of changes, exact totals, and
// what a typed cell may change.
#include "vouchers/vouchermodel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every text passed in must be one Money::parse accepts, because the optional is dereferenced
// without a check.
Money amount(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The key of a gift voucher is its bill and reference joined by an underscore, so gift("B1", "VR")
// is found as "B1_VR". A voucher built without a record number shows an empty RNO cell.
Voucher gift(const QString& bill, const QString& reference, const char* amountText = "500",
             std::optional<qint64> rno = std::nullopt) {
    Voucher voucher;
    voucher.payCode = PayCode::GiftVoucher;
    voucher.bill = bill;
    voucher.reference = reference;
    voucher.amount = amount(amountText);
    voucher.rno = rno;
    return voucher;
}

// The key of a staff coupon is its bill and coupon number, so coupon("B1", "000001") is
// "B1_000001". Company and staff code stay empty unless the caller sets them.
Voucher coupon(const QString& bill, const QString& number, const char* amountText = "100",
               std::optional<qint64> rno = std::nullopt) {
    Voucher voucher;
    voucher.payCode = PayCode::StaffCoupon;
    voucher.bill = bill;
    voucher.coupon = number;
    voucher.amount = amount(amountText);
    voucher.rno = rno;
    return voucher;
}

// The first row holding the key, found the slow way.
int searchRow(const VoucherModel& model, const QString& key) {
    // This linear scan is the reference that findRow is checked against. With a repeated key it
    // stops at the first row, and it gives -1 when no row matches.
    for (int row = 0; row < model.count(); ++row)
        if (model.at(row).key() == key)
            return row;
    return -1;
}

// Gives the display text of every column of one row, so that a whole row can be compared with a
// freshly built copy.
QStringList rowTexts(const VoucherModel& model, int row) {
    QStringList texts;
    for (int col = 0; col < model.columnCount(); ++col)
        texts << model.index(row, col).data().toString();
    return texts;
}

// Gives the horizontal header texts in column order.
QStringList headers(const VoucherModel& model) {
    QStringList texts;
    for (int col = 0; col < model.columnCount(); ++col)
        texts << model.headerData(col, Qt::Horizontal).toString();
    return texts;
}

} // namespace

class TestVoucherModel : public QObject {
    Q_OBJECT

private:
    // Every key the page holds, and a few it does not, is found where a search finds it.
    static void checkIndex(const VoucherModel& model) {
        // With repeated keys, findRow must give the same first row that the scan does, not just
        // any row holding the key.
        for (int row = 0; row < model.count(); ++row) {
            const QString key = model.at(row).key();
            QCOMPARE(model.findRow(key), searchRow(model, key));
        }
        // None of the tests build a key that starts with "nowhere", so the index must report no
        // row for it.
        QCOMPARE(model.findRow(QStringLiteral("nowhere_0")), -1);
    }

private slots:
    // Each row gives a page, a sample voucher, the expected headers and cell texts, the hidden
    // columns, the editable columns and the count of leading columns that are disabled.
    void pagesLayOutTheGrids_data() {
        QTest::addColumn<const VoucherPage*>("page");
        QTest::addColumn<Voucher>("voucher");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("hiddenColumns");
        QTest::addColumn<QList<int>>("editableColumns");
        QTest::addColumn<int>("fixedColumns");

        // The mark "U" makes this voucher marked. A marked voucher is never counted as editable,
        // so its expected editable list is empty.
        Voucher giftVoucher = gift("B000000001", "VR500", "-12.5", 41);
        giftVoucher.mark = "U";
        giftVoucher.status = "寫入上傳檔失敗";
        QTest::newRow("gift vouchers")
            << &VoucherPage::giftVouchers() << giftVoucher
            << QStringList{"KEY", "RNO", "帳單號", "金額", "券號", "上傳", "狀態"}
            << QStringList{"B000000001_VR500", "41", "B000000001", "-12.5", "VR500", "U",
                           "寫入上傳檔失敗"}
            << QList<int>{0, 1} << QList<int>{} << 0;

        // No record number is given, so column 1 shows an empty text. The cells hold the key in
        // column 0, whichever label its header carries.
        Voucher staffCoupon = coupon("B000000002", "000123", "100.25");
        staffCoupon.company = "TPE";
        staffCoupon.staff = "A00001";
        QTest::newRow("staff coupons: key in column 0, record number in 1")
            << &VoucherPage::staffCoupons() << staffCoupon
            << QStringList{"RNO",      "KEY",  "帳單號", "金額", "公司別",
                           "人事代碼", "券號", "上傳",   "狀態"}
            << QStringList{"B000000002_000123",
                           "",
                           "B000000002",
                           "100.25",
                           "TPE",
                           "A00001",
                           "000123",
                           "",
                           ""}
            << QList<int>{0, 1} << QList<int>{4, 5, 6} << 4;
    }
    // The column checks run for each column in turn. A column is hidden only where the page says
    // so. A column is enabled only from fixedColumns onward, so 4 disables columns 0 to 3 and 0
    // disables none. Only column 3, the amount, is right-aligned.
    void pagesLayOutTheGrids() {
        QFETCH(const VoucherPage*, page);
        QFETCH(Voucher, voucher);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, hiddenColumns);
        QFETCH(QList<int>, editableColumns);
        QFETCH(int, fixedColumns);
        VoucherModel model(*page);
        model.append(voucher);
        QTEST(headers(model), "headers");
        QCOMPARE(rowTexts(model, 0), texts);
        QCOMPARE(page->fixedColumns, fixedColumns);
        for (int col = 0; col < model.columnCount(); ++col) {
            const QModelIndex cell = model.index(0, col);
            QCOMPARE(page->columns[col].hidden, hiddenColumns.contains(col));
            QCOMPARE(bool(model.flags(cell) & Qt::ItemIsEnabled), col >= fixedColumns);
            // When the voucher is marked, the left side is false, so the test can only pass if the
            // expected editable list is empty.
            QCOMPARE(bool(model.flags(cell) & Qt::ItemIsEditable) && !voucher.isMarked(),
                     editableColumns.contains(col));
            const auto alignment = cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            QCOMPARE(alignment & Qt::AlignHorizontal_Mask,
                     col == 3 ? Qt::AlignRight : Qt::AlignLeft);
        }
    }

    // A long run of every kind of change, the index compared with a search after each, under
    // the model tester. Keys repeat on purpose: a table may hold a key twice.
    void everyChangeKeepsModelAndIndexTrue() {
        // The staff coupon page is used because column 6 holds the coupon number, so typing into
        // it moves the key.
        VoucherModel model(VoucherPage::staffCoupons());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The fixed seed makes a failing step repeat from run to run. With 40 coupon numbers such
        // as "000007" and only 7 bills, the 60 first rows already share keys.
        QRandomGenerator random(20260513);
        const auto someKey = [&random] {
            return QString::number(random.bounded(40)).rightJustified(6, QLatin1Char('0'));
        };
        QList<Voucher> batch;
        for (int i = 0; i < 60; ++i)
            batch << coupon("B" + QString::number(i % 7), someKey());
        model.append(batch);
        QCOMPARE(model.count(), 60);
        checkIndex(model);

        for (int step = 0; step < 400; ++step) {
            // On an empty model the row is 0. Inserting there is valid, and every other change is
            // guarded by a count check.
            const int row = model.count() ? int(random.bounded(model.count())) : 0;
            switch (random.bounded(6)) {
            case 0:
                model.append(coupon("B" + QString::number(step % 7), someKey()));
                break;
            case 1:
                model.insert(row, coupon("B" + QString::number(step % 7), someKey()));
                break;
            case 2:
                if (model.count())
                    model.remove(row);
                break;
            case 3:
                // A replacement draws its bill from only three values, so it moves rows into a
                // smaller key space than the appends use.
                if (model.count())
                    model.replace(row, coupon("B" + QString::number(step % 3), someKey()));
                break;
            case 4:
                // The row is never marked in this run, so typing a coupon number must always be
                // accepted.
                if (model.count())
                    QVERIFY(model.setData(model.index(row, 6), someKey()));
                break;
            case 5:
                // The count is above 3, so row / 2 + 3 never passes the end. For example, with 4
                // rows and row 3, rows 1 to 3 are removed.
                if (model.count() > 3)
                    QVERIFY(model.removeRows(row / 2, 3));
                break;
            }
            // A failed QCOMPARE returns only from checkIndex. The flag is tested here so that the
            // run stops and names the step.
            checkIndex(model);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("index wrong after step %1").arg(step)));
        }
        // After clear, the index must no longer know the last key, and after a new append it must
        // count rows from 0 again.
        const QString lastKey = model.at(model.count() - 1).key();
        model.clear();
        QCOMPARE(model.count(), 0);
        QCOMPARE(model.findRow(lastKey), -1);
        model.append(coupon("B1", "000001"));
        QCOMPARE(model.findRow("B1_000001"), 0);
    }

    // Trace: after the insert the rows are B1(1), B1, B2, B1, B3. Two removals leave B2, B1, B3.
    // Replacing row 1 with B9 removes the last B1_VR.
    void findRowGivesTheFirstOfARepeatedKey() {
        VoucherModel model(VoucherPage::giftVouchers());
        model.append({gift("B1", "VR"), gift("B2", "VR"), gift("B1", "VR"), gift("B3", "VR")});
        QCOMPARE(model.findRow("B1_VR"), 0);
        model.insert(0, gift("B1", "VR", "1"));
        QCOMPARE(model.findRow("B1_VR"), 0);
        QCOMPARE(model.findRow("B3_VR"), 4);
        model.remove(0);
        model.remove(0);
        QCOMPARE(model.findRow("B1_VR"), 1); // the later copy moved up
        model.replace(1, gift("B9", "VR"));
        QCOMPARE(model.findRow("B1_VR"), -1);
        QCOMPARE(model.findRow("B9_VR"), 1);
        QCOMPARE(model.findRow("B3_VR"), 2);
    }

    // The grid finds rows through the model's match(); an exact key is answered from the index,
    // anything else as Qt's own search would.
    void matchUsesTheIndexForKeys() {
        // An exact match on column 0 is a key lookup. A partial key such as "B2_" finds nothing,
        // while MatchStartsWith with hits -1 returns both B1 rows. On the bill column, hits 1
        // stops at row 0.
        VoucherModel model(VoucherPage::staffCoupons());
        model.append({coupon("B1", "000001"), coupon("B2", "000002"), coupon("B1", "000003")});
        const QModelIndex keys = model.index(0, 0);
        QCOMPARE(model.match(keys, Qt::DisplayRole, "B2_000002", 1, Qt::MatchExactly),
                 QModelIndexList{model.index(1, 0)});
        QVERIFY(model.match(keys, Qt::DisplayRole, "B2_", 1, Qt::MatchExactly).isEmpty());
        QCOMPARE(model.match(keys, Qt::DisplayRole, "B1_", -1, Qt::MatchStartsWith).size(), 2);
        QCOMPARE(model.match(model.index(0, 2), Qt::DisplayRole, "B1", 1, Qt::MatchExactly),
                 QModelIndexList{model.index(0, 2)});
    }

    // Totals are compared as shown text. In "large and small", -0.0001 and +0.0002 add one unit in
    // the last decimal, so .4775 becomes .4776.
    void totalIsExact_data() {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("none") << QStringList{} << "0";
        QTest::newRow("ten tenths") << QStringList(10, "0.1") << "1";
        QTest::newRow("signs cancel") << QStringList{"-12.5", "12.5", "-0.0001"} << "-0.0001";
        QTest::newRow("large and small")
            << QStringList{"922337203685.4775", "-0.0001", "0.0002"} << "922337203685.4776";
        QTest::newRow("refunds") << QStringList{"-500", "-250.75", "100"} << "-650.75";
    }
    // The reference is the amount's own text, so rows with equal amounts share a key. The removal
    // check shows that the total follows a removed row.
    void totalIsExact() {
        QFETCH(QStringList, amounts);
        VoucherModel model(VoucherPage::giftVouchers());
        for (const QString& text : amounts)
            model.append(gift("B", text, qPrintable(text)));
        QFETCH(QString, total);
        QCOMPARE(model.total().toString(), total);
        if (!amounts.isEmpty()) {
            const Money removed = model.at(0).amount;
            model.remove(0);
            QCOMPARE(model.total() + removed, *Money::parse(total));
        }
    }

    // A typed cell of a staff coupon: which columns take a text, and how the key follows.
    void setDataOnStaffCoupons_data() {
        // A row is accepted only for an EditRole text on the company, staff code or coupon column
        // (4 to 6) of an unmarked voucher. A coupon number typed as a number is accepted too, and
        // it becomes part of the key as text, so 42 gives "B1_42". Every other row is refused and
        // the key stays the same.
        QTest::addColumn<int>("col");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("key");

        const int edit = Qt::EditRole;
        QTest::newRow("company") << 4 << QVariant("TPE") << edit << false << true << "B1_000001";
        QTest::newRow("staff code")
            << 5 << QVariant("A00001") << edit << false << true << "B1_000001";
        QTest::newRow("coupon moves the key")
            << 6 << QVariant("000777") << edit << false << true << "B1_000777";
        QTest::newRow("coupon emptied") << 6 << QVariant("") << edit << false << true << "B1_";
        QTest::newRow("number as value") << 6 << QVariant(42) << edit << false << true << "B1_42";
        QTest::newRow("display role")
            << 4 << QVariant("TPE") << int(Qt::DisplayRole) << false << false << "B1_000001";
        QTest::newRow("uploaded voucher")
            << 6 << QVariant("000777") << edit << true << false << "B1_000001";
        QTest::newRow("key") << 0 << QVariant("B1_9") << edit << false << false << "B1_000001";
        QTest::newRow("record number")
            << 1 << QVariant("5") << edit << false << false << "B1_000001";
        QTest::newRow("bill, fixed")
            << 2 << QVariant("B9") << edit << false << false << "B1_000001";
        QTest::newRow("amount, fixed")
            << 3 << QVariant("9") << edit << false << false << "B1_000001";
        QTest::newRow("mark") << 7 << QVariant("U") << edit << false << false << "B1_000001";
        QTest::newRow("status") << 8 << QVariant("x") << edit << false << false << "B1_000001";
        QTest::newRow("list value")
            << 4 << QVariant(QVariantList{1, 2}) << edit << false << false << "B1_000001";
        QTest::newRow("outside") << 9 << QVariant("x") << edit << false << false << "B1_000001";
    }
    void setDataOnStaffCoupons() {
        QFETCH(int, col);
        QFETCH(QVariant, value);
        QFETCH(int, role);
        QFETCH(bool, marked);
        QFETCH(bool, accepted);
        QFETCH(QString, key);
        VoucherModel model(VoucherPage::staffCoupons());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The row under test is row 1, so the index must not give row 0 for its key. Its record
        // number 12 must survive every edit.
        model.append({coupon("B0", "000000"), coupon("B1", "000001", "100", 12)});
        // The mark is set before the spy starts, so its signal is not counted.
        if (marked)
            model.setMark(1, "U");
        const Voucher before = model.at(1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QCOMPARE(model.setData(model.index(1, col), value, role), accepted);
        QCOMPARE(changed.size(), accepted ? 1 : 0);
        QCOMPARE(model.at(1).key(), key);
        QCOMPARE(model.findRow(key), 1);
        QCOMPARE(model.index(1, 0).data().toString(), key);
        if (accepted) {
            QCOMPARE(model.index(1, col).data().toString(), value.toString());
            if (key != before.key())
                QCOMPARE(model.findRow(before.key()), -1);
        } else {
            // After a refused edit, every cell must match a new model built from the copy taken
            // before the edit.
            QCOMPARE(rowTexts(model, 1), [&] {
                VoucherModel unchanged(VoucherPage::staffCoupons());
                unchanged.append(before);
                return rowTexts(unchanged, 0);
            }());
        }
        QCOMPARE(model.at(1).rno, std::optional<qint64>(12));
        // Whatever is typed, the laid-out PAY_REF keeps a length of 16 characters.
        QCOMPARE(model.at(1).payRef().size(), 16);
    }

    // A page whose amount the cashier types: the text becomes an exact amount or is refused.
    void typedAmountIsParsed_data() {
        // The units are ten-thousandths, so 500 is 5000000. After a refused text the voucher keeps
        // its 123, which is 1230000 units.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("units");
        QTest::newRow("whole") << "500" << true << qint64(5000000);
        QTest::newRow("decimal") << " 12.5 " << true << qint64(125000);
        QTest::newRow("negative") << "-0.0001" << true << qint64(-1);
        // The money columns keep four decimals and round what lies beyond.
        QTest::newRow("five decimals, up") << "1.23456" << true << qint64(12346);
        QTest::newRow("five decimals, down") << "-1.23454" << true << qint64(-12345);
        QTest::newRow("letters") << "12a" << false << qint64(1230000);
        QTest::newRow("empty") << "" << false << qint64(1230000);
    }
    void typedAmountIsParsed() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Only this copy of the page gets an editable amount column. The gift page from the grid
        // test lists no editable columns.
        VoucherPage page = VoucherPage::giftVouchers();
        const int amountCol = page.columnOf(VoucherField::Amount);
        page.columns[amountCol].editable = true;
        VoucherModel model(page);
        model.append(gift("B1", "VR", "123"));
        QCOMPARE(model.setData(model.index(0, amountCol), text), accepted);
        QTEST(model.at(0).amount.minorUnits(), "units");
        // A typed amount must also change the total, which here is the only row.
        QCOMPARE(model.total(), model.at(0).amount);
    }

    // Row 5 does not exist, so setStatus ignores it without a signal, and only two dataChanged
    // signals are counted. Setting a mark changes neither the key nor the index.
    void statusAndMarkShowInTheirColumns() {
        VoucherModel model(VoucherPage::giftVouchers());
        model.append({gift("B1", "VR1"), gift("B2", "VR2")});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setStatus(1, "更新上傳檔失敗");
        model.setMark(0, "U");
        model.setStatus(5, "ignored");
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model.index(1, 6).data().toString(), QString("更新上傳檔失敗"));
        QCOMPARE(model.index(0, 5).data().toString(), QString("U"));
        QVERIFY(model.at(0).isMarked());
        QCOMPARE(model.findRow("B1_VR1"), 0);
    }

    // A listing appends all its records in one step, however many.
    void batchAppendIsOneInsertion() {
        // The first row already exists, so the batch is inserted at rows 1 to 100000. Its 10-digit
        // bills put "0000099999_VR" at row 100000, and the total is 100000 × 1 + 500 = 100500. An
        // empty batch must emit nothing.
        VoucherModel model(VoucherPage::giftVouchers());
        model.append(gift("A", "first"));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QList<Voucher> listing;
        listing.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            listing << gift(QString::number(i).rightJustified(10, '0'), "VR", "1", i + 1);
        model.append(std::move(listing));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(inserted[0][2].toInt(), 100000);
        QCOMPARE(model.count(), 100001);
        QCOMPARE(model.findRow("0000099999_VR"), 100000);
        QCOMPARE(model.total().toString(), QString("100500"));
        model.append(QList<Voucher>{});
        QCOMPARE(inserted.size(), 1);
    }
};

// The tests run under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestVoucherModel)
#include "tst_vouchermodel.moc"
