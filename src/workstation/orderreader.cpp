#include "workstation/orderreader.h"

#include "base/errorlog.h"
#include "base/literals.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "pos/qd3.h"
#include "widgets/flexgrid.h"
#include "workstation/busywindow.h"
#include "workstation/orntk.h"

#include <QStringBuilder>
#include <QStringList>

#include <cmath>

namespace {

const QString kGiftVoucherGroupsSql =
    QStringLiteral(" select refcheckno , itemname , sum(amt) as TAmt from orderi ") +
    QStringLiteral(" where opdate is null ") + QStringLiteral(" and itemcode = 'VR' ") +
    QStringLiteral(" group by refcheckno, itemname ") +
    QStringLiteral(" order by refcheckno, itemname ");

const QString kStaffCouponGroupsSql =
    QStringLiteral(" SELECT refcheckno, remark ,  sum(amt) as TAmt FROM ORDERI ") +
    QStringLiteral(" where opdate is null ") + QStringLiteral(" and itemcode = 'BE' ") +
    QStringLiteral(" group by refcheckno ,remark ") +
    QStringLiteral(" order by refcheckno, remark ");

// Bills are matched on their first ten characters, as ORN_TK keeps them.
constexpr int kCheckSeqLength = 10;

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}
// A value the database gives as a number is that number; any other is read from its text.
double number(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) ? number : 0;
    }
    default:
        return leadingNumber(text(value));
    }
}

QString rowKey(const QString& checkSeq, const QString& reference) {
    return checkSeq % QLatin1Char('_') % reference;
}

// Cells are set one by one, so a value holding a TAB stays in its own cell.
int appendRow(FlexGrid& grid, const QList<QPair<int, QString>>& cells) {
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

QString gridNumber(double value) {
    // Record numbers and most amounts are whole.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value)); // a negative zero too gives 0
    // Money carries four decimals; the trailing zeros of the fixed form are dropped.
    QString digits = QString::number(value, 'f', 4);
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    return digits == QLatin1String("-0") ? QStringLiteral("0") : digits;
}

OrderReader::OrderReader(FlexGrid& fgVR, FlexGrid& fgBE)
    : vr(fgVR)
    , be(fgBE) {}

void OrderReader::listDay() {
    try {
        ResultSet records = gCNT().query(dayListingSql(posSettings().BusinessDate));
        if (records.eof())
            return;
        {
            HeldRedraw held(vr, be);
            const ListedFields fields(records);
            for (; !records.eof(); records.moveNext())
                appendListed(records, fields);
        }
        fitColumns(vr);
        fitColumns(be);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_GetORNData"), failure);
    }
}

OrderReader::ListedFields::ListedFields(const ResultSet& records)
    : rno(records.fieldIndex(QStringLiteral("RNo")))
    , amount(records.fieldIndex(QStringLiteral("PAY_AMT")))
    , checkSeq(records.fieldIndex(QStringLiteral("CheckSeq")))
    , payCode(records.fieldIndex(QStringLiteral("PAY_CODE")))
    , payRef(records.fieldIndex(QStringLiteral("PAY_REF")))
    , mark(records.fieldIndex(QStringLiteral("ORNFlag"))) {}

void OrderReader::appendListed(const ResultSet& record, const ListedFields& fields) {
    const QString rno = gridNumber(number(record.value(fields.rno)));
    const QString amount = gridNumber(number(record.value(fields.amount)));
    const QString checkSeq = text(record.value(fields.checkSeq));
    const QString payCode = text(record.value(fields.payCode));
    const QString payRef = text(record.value(fields.payRef));
    const QString mark = text(record.value(fields.mark));

    if (payCode.toUpper() == QLatin1String("VR")) {
        appendRow(vr, {{VRCol::Key, rowKey(checkSeq, payRef)},
                       {VRCol::RNo, rno},
                       {VRCol::CheckSeq, checkSeq},
                       {VRCol::Amount, amount},
                       {VRCol::PayRef, payRef},
                       {VRCol::ORNFlag, mark}});
        return;
    }
    // A staff coupon's reference holds company (4), staff code (6) and coupon number (6).
    const QString coupon = payRef.mid(10, 6);
    appendRow(be, {{BECol::Key, rowKey(checkSeq, coupon)},
                   {BECol::RNo, rno},
                   {BECol::CheckSeq, checkSeq},
                   {BECol::Amount, amount},
                   {BECol::Company, payRef.left(4)},
                   {BECol::Staff, payRef.mid(4, 6)},
                   {BECol::Coupon, coupon},
                   {BECol::ORNFlag, mark}});
}

void OrderReader::readOrders() {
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
        const QString bill = text(groups.value(QStringLiteral("refcheckno")));
        const double amount = 0.0 - number(groups.value(QStringLiteral("TAmt"))); // never -0
        const QString reference = voucherReference(text(groups.value(QStringLiteral("ItemName"))));
        const QString checkSeq = bill.left(kCheckSeqLength);
        const QString key = rowKey(checkSeq, reference);

        if (const int row = vr.findRow(key, VRCol::Key); row > 0) {
            vr.setTextMatrix(row, VRCol::Amount,
                             gridNumber(leadingNumber(vr.textMatrix(row, VRCol::Amount)) + amount));
            gCNT().execute(
                amountUpdateSql(vr.textMatrix(row, VRCol::Amount), vr.textMatrix(row, VRCol::RNo)));
            continue;
        }

        ORN_TK_Rec rec;
        rec.CheckDate = posSettings().BusinessDate;
        rec.CheckSeq = checkSeq;
        rec.ORNFlag = QString();
        rec.OUTLET = outletCode;
        rec.PAY_AMT = amount;
        rec.PAY_CODE = QStringLiteral("VR");
        rec.PAY_REF = reference;
        rec.Remark = QString();
        QString status;
        QString rno;
        if (ADD_ORN_TK(rec, gCNT())) {
            rno = gridNumber(number(rec.RNo));
        } else {
            status = QStringLiteral("寫入上傳檔失敗");
            // The insert may have failed because the database is gone: the next bill asks its
            // control flag again, so that the read stops there as it would asking every time.
            referenceByItemName.clear();
        }
        appendRow(vr, {{VRCol::Key, key},
                       {VRCol::RNo, rno},
                       {VRCol::CheckSeq, checkSeq},
                       {VRCol::PayRef, reference},
                       {VRCol::Amount, gridNumber(amount)},
                       {VRCol::Status, status}});
    }
}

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
        const double amount = 0.0 - number(groups.value(QStringLiteral("TAmt"))); // never -0
        const QString key = rowKey(checkSeq, coupon);

        if (const int row = be.findRow(key, BECol::Key); row > 0) {
            if (amount != leadingNumber(be.textMatrix(row, BECol::Amount))) {
                be.setTextMatrix(row, BECol::Amount, gridNumber(amount));
                gCNT().execute(amountUpdateSql(amount, be.textMatrix(row, BECol::RNo)));
            }
            continue;
        }
        // Not stored yet: the row gets its record once it has a company and a staff code.
        appendRow(be, {{BECol::Key, key},
                       {BECol::CheckSeq, checkSeq},
                       {BECol::Coupon, coupon},
                       {BECol::Amount, gridNumber(amount)},
                       {BECol::Status, QString()}});
    }
}

void OrderReader::updateVR(int row) {
    try {
        const double rno = leadingNumber(vr.textMatrix(row, VRCol::RNo));
        ORN_TK_Rec rec;
        rec.RNo = rno;
        rec.CheckDate = posSettings().BusinessDate;
        rec.CheckSeq = vr.textMatrix(row, VRCol::CheckSeq);
        rec.ORNFlag = vr.textMatrix(row, VRCol::ORNFlag);
        rec.OUTLET = outletCode;
        rec.PAY_AMT = leadingNumber(vr.textMatrix(row, VRCol::Amount));
        rec.PAY_CODE = QStringLiteral("VR");
        rec.PAY_REF = vr.textMatrix(row, VRCol::PayRef);
        rec.Remark = QString();

        QString status;
        if (rno <= 0) {
            if (ADD_ORN_TK(rec, gCNT()))
                vr.setTextMatrix(row, VRCol::RNo, gridNumber(number(rec.RNo)));
            else
                status = QStringLiteral("寫入上傳檔失敗");
        } else if (!UPD_ORN_TK(rec, gCNT())) {
            status = QStringLiteral("更新上傳檔失敗");
        }
        vr.setTextMatrix(row, VRCol::Status, status);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_UpdateVR"), failure);
    }
}
