/*
 * Fills the gift-voucher grid (vr) and the staff-coupon grid (be) for the business date, and
 * writes single gift-voucher rows back through updateVR. The grids are filled either from the
 * vouchers already stored (listDay) or from the open order items of ORDERI (readDay). readDay
 * clears the day's stored gift vouchers and the vr grid. It then reads the gift vouchers, storing
 * each as it is found, and, unless skipStaffCoupons is set, the staff coupons, which are only
 * shown. It commits its DayWrite at the end. Rows are matched on a key column, with row 0 of each
 * grid as its header, and the RNo column ties a row to its stored record.
 */
#include "workstation/orderreader.h"

#include "base/errorlog.h"
#include "base/literals.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "pos/qd3.h"
#include "vouchers/voucherstore.h"
#include "widgets/flexgrid.h"
#include "workstation/busywindow.h"

#include <QStringBuilder>
#include <QStringList>

#include <optional>

namespace {

// Open order items (no opdate) of pay code VR, summed per bill and item name; the item name later
// yields the voucher's reference through menuitem.
const QString kGiftVoucherGroupsSql =
    QStringLiteral(" select refcheckno , itemname , sum(amt) as TAmt from orderi ") +
    QStringLiteral(" where opdate is null ") + QStringLiteral(" and itemcode = 'VR' ") +
    QStringLiteral(" group by refcheckno, itemname ") +
    QStringLiteral(" order by refcheckno, itemname ");

// The same for BE items, summed per bill and remark; the remark is taken as the coupon number.
const QString kStaffCouponGroupsSql =
    QStringLiteral(" SELECT refcheckno, remark ,  sum(amt) as TAmt FROM ORDERI ") +
    QStringLiteral(" where opdate is null ") + QStringLiteral(" and itemcode = 'BE' ") +
    QStringLiteral(" group by refcheckno ,remark ") +
    QStringLiteral(" order by refcheckno, remark ");

// Bills are matched on their first ten characters, as ORN_TK keeps them.
constexpr int kCheckSeqLength = 10;

// A null field reads as an empty string.
QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}
// An order item's amount; a value that is no number counts as nothing.
Money orderAmount(const QVariant& value) {
    return Money::fromDatabase(value).value_or(Money());
}

// A cell that does not parse as money, an empty one included, counts as a default Money, so
// summing onto it starts from that.
Money cellAmount(const FlexGrid& grid, int row, int col) {
    return Money::parse(grid.textMatrix(row, col)).value_or(Money());
}

// Empty or non-numeric text gives 0, which updateVR takes as a row that has no stored record yet.
qint64 cellNumber(const FlexGrid& grid, int row, int col) {
    return grid.textMatrix(row, col).toLongLong();
}

// Cells are set one by one, so a value holding a TAB stays in its own cell.
int appendRow(FlexGrid& grid, const QList<QPair<int, QString>>& cells) {
    // The new row's index is the old row count: in a grid holding only its header, the first row
    // added is row 1.
    const int row = grid.rows();
    grid.setRows(row + 1);
    for (const auto& [col, value] : cells)
        grid.setTextMatrix(row, col, value);
    return row;
}

void fitColumns(FlexGrid& grid) {
    grid.autoSize(0, grid.cols() - 1);
}

// Draws the grids once when a fill ends, however it ends.
class HeldRedraw {
public:
    HeldRedraw(FlexGrid& first, FlexGrid& second)
        : first(first)
        , second(second) {
        first.setRedraw(false);
        second.setRedraw(false);
    }
    ~HeldRedraw() {
        first.setRedraw(true);
        second.setRedraw(true);
    }
    HeldRedraw(const HeldRedraw&) = delete;
    HeldRedraw& operator=(const HeldRedraw&) = delete;

private:
    FlexGrid& first;
    FlexGrid& second;
};

} // namespace

OrderReader::OrderReader(FlexGrid& fgVR, FlexGrid& fgBE)
    : vr(fgVR)
    , be(fgBE)
    , store(gCNT()) {}

VoucherStore::Day OrderReader::day() const {
    return {posSettings().BusinessDate, outletCode};
}

void OrderReader::listDay() {
    try {
        const QList<Voucher> vouchers = store.listDay(posSettings().BusinessDate);
        // An empty day leaves the grids and their column widths as they were.
        if (vouchers.isEmpty())
            return;
        {
            // Redraw is held only for the appends; the block ends first, so the column fit below
            // runs with drawing switched on again.
            HeldRedraw held(vr, be);
            for (const Voucher& voucher : vouchers)
                appendListed(voucher);
        }
        fitColumns(vr);
        fitColumns(be);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_GetORNData"), failure);
    }
}

void OrderReader::appendListed(const Voucher& voucher) {
    // A voucher without a record number shows 0 in the RNo column.
    const QString rno = QString::number(voucher.rno.value_or(0));
    if (voucher.payCode == PayCode::GiftVoucher) {
        appendRow(vr, {{VRCol::Key, voucher.key()},
                       {VRCol::RNo, rno},
                       {VRCol::CheckSeq, voucher.bill},
                       {VRCol::Amount, voucher.amount.toString()},
                       {VRCol::PayRef, voucher.reference},
                       {VRCol::ORNFlag, voucher.mark}});
        return;
    }
    // Any pay code other than gift voucher lands on the staff-coupon grid.
    appendRow(be, {{BECol::Key, voucher.key()},
                   {BECol::RNo, rno},
                   {BECol::CheckSeq, voucher.bill},
                   {BECol::Amount, voucher.amount.toString()},
                   {BECol::Company, voucher.company},
                   {BECol::Staff, voucher.staff},
                   {BECol::Coupon, voucher.coupon},
                   {BECol::ORNFlag, voucher.mark}});
}

void OrderReader::readDay(const QString& logName) {
    std::optional<DayWrite> write;
    try {
        // If opening the write or clearing the day fails, nothing is read. Failures inside
        // readOrders are logged there instead, so the commit below still runs for whatever was
        // read before them.
        write.emplace(store);
        store.clearGiftVouchers(posSettings().BusinessDate);
        // Only the header row is kept: gift vouchers are read afresh, while staff-coupon rows stay
        // on so the read can match them by key.
        vr.setRows(1);
        // Lets the emptied grid repaint before the queries start.
        processPendingEvents();
    } catch (const Failure& failure) {
        ErrLogMsg(logName, failure);
        return;
    }
    readOrders();
    try {
        write->commit();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_GetOrder"), failure);
    }
}

void OrderReader::readOrders() {
    // Each read asks menuitem anew, so a control flag changed since the last read is picked up.
    referenceByItemName.clear();
    try {
        HeldRedraw held(vr, be);
        readGiftVouchers();
        processPendingEvents();
        if (!skipStaffCoupons)
            readStaffCoupons();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_GetOrder"), failure);
    }
    fitColumns(be);
    fitColumns(vr);
}

void OrderReader::readGiftVouchers() {
    ResultSet groups = gCNT().query(kGiftVoucherGroupsSql);
    for (; !groups.eof(); groups.moveNext()) {
        Voucher voucher;
        voucher.bill = text(groups.value(QStringLiteral("refcheckno"))).left(kCheckSeqLength);
        // Group sums are negated: a bill whose VR items sum to -500 becomes a voucher of 500.
        voucher.amount = -orderAmount(groups.value(QStringLiteral("TAmt")));
        voucher.reference = voucherReference(text(groups.value(QStringLiteral("ItemName"))));
        const QString key = voucher.key();

        // A key already on the grid (row > 0 skips the header) merges this group into the earlier
        // row. Its amount is added, so 200 then 300 gives 500, and the record with that row's RNo
        // is given the sum.
        if (const int row = vr.findRow(key, VRCol::Key); row > 0) {
            const Money sum = cellAmount(vr, row, VRCol::Amount) + voucher.amount;
            vr.setTextMatrix(row, VRCol::Amount, sum.toString());
            store.updateAmount(cellNumber(vr, row, VRCol::RNo), sum);
            continue;
        }

        QString status;
        if (!store.insert(voucher, day())) {
            status = QStringLiteral("寫入上傳檔失敗");
            // The insert may have failed because the database is gone: the next bill asks its
            // control flag again, so that the read stops there as it would asking every time.
            referenceByItemName.clear();
        }
        // The row is shown even when the insert failed, with an empty RNo and the status naming
        // the failure.
        appendRow(vr, {{VRCol::Key, key},
                       {VRCol::RNo, voucher.rno ? QString::number(*voucher.rno) : QString()},
                       {VRCol::CheckSeq, voucher.bill},
                       {VRCol::PayRef, voucher.reference},
                       {VRCol::Amount, voucher.amount.toString()},
                       {VRCol::Status, status}});
    }
}

// Misses are cached as well: an item with no VR menu entry gets an empty reference, and the
// database is asked only once per read.
QString OrderReader::voucherReference(const QString& itemName) {
    if (const auto known = referenceByItemName.constFind(itemName);
        known != referenceByItemName.constEnd())
        return *known;
    const QString sql = QStringLiteral(" select ctrlflag from menuitem ") +
                        QStringLiteral(" where itemname = ") + SQLQuote(itemName) +
                        QStringLiteral(" and itemcode = ") + SQLQuote(QStringLiteral("VR"));
    ResultSet menuItem = gCNT().query(sql);
    const QString reference =
        menuItem.eof() ? QString() : text(menuItem.value(QStringLiteral("ctrlflag")));
    referenceByItemName.insert(itemName, reference);
    return reference;
}

void OrderReader::readStaffCoupons() {
    ResultSet groups = gCNT().query(kStaffCouponGroupsSql);
    for (; !groups.eof(); groups.moveNext()) {
        const QString coupon = text(groups.value(QStringLiteral("Remark")));
        const QString checkSeq =
            text(groups.value(QStringLiteral("refcheckno"))).left(kCheckSeqLength);
        const Money amount = -orderAmount(groups.value(QStringLiteral("TAmt")));
        const QString key = voucherKey(checkSeq, coupon);

        // Unlike gift vouchers, an existing staff-coupon row takes the new sum in place of its
        // own. The store is written only when the two amounts differ.
        if (const int row = be.findRow(key, BECol::Key); row > 0) {
            if (amount != cellAmount(be, row, BECol::Amount)) {
                be.setTextMatrix(row, BECol::Amount, amount.toString());
                store.updateAmount(cellNumber(be, row, BECol::RNo), amount);
            }
            continue;
        }
        // Not stored yet: the row gets its record once it has a company and a staff code.
        appendRow(be, {{BECol::Key, key},
                       {BECol::CheckSeq, checkSeq},
                       {BECol::Coupon, coupon},
                       {BECol::Amount, amount.toString()},
                       {BECol::Status, QString()}});
    }
}

void OrderReader::updateVR(int row) {
    try {
        Voucher voucher;
        // An empty or zero RNo means the row has no record yet. The row is then inserted and its
        // new number written into the cell, so a second call updates the record instead.
        const qint64 rno = cellNumber(vr, row, VRCol::RNo);
        if (rno > 0)
            voucher.rno = rno;
        voucher.bill = vr.textMatrix(row, VRCol::CheckSeq);
        voucher.mark = vr.textMatrix(row, VRCol::ORNFlag);
        voucher.amount = cellAmount(vr, row, VRCol::Amount);
        voucher.reference = vr.textMatrix(row, VRCol::PayRef);

        QString status;
        if (!voucher.isStored()) {
            if (store.insert(voucher, day()))
                vr.setTextMatrix(row, VRCol::RNo, QString::number(*voucher.rno));
            else
                status = QStringLiteral("寫入上傳檔失敗");
        } else if (store.update(voucher, day()) != VoucherStore::Change::Done) {
            status = QStringLiteral("更新上傳檔失敗");
        }
        // The status is written on every pass, so a success clears an earlier failure text.
        vr.setTextMatrix(row, VRCol::Status, status);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_UpdateVR"), failure);
    }
}
