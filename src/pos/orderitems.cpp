/*
 * Builds and runs the ORDERI reads of open VR and BE items. The item lists go through itemSums,
 * which keeps a sum that is no valid amount as text instead of failing. The totals are summed in
 * the database with amountUnitsSumSql and read back with amountOfUnits.
 */
#include "pos/orderitems.h"

#include "base/literals.h"
#include "db/dbclient.h"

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

// Reads the columns by name, so nameField must be the query's grouped name column. A NULL sum,
// from items that all lack an amount, becomes Money() without going through fromDatabase. A value
// that fromDatabase refuses leaves sum empty, and sumText then holds the raw value for the
// message.
QList<OrderItemSum> itemSums(Connection& cnt, const QString& sql, const QString& nameField) {
    QList<OrderItemSum> sums;
    for (ResultSet groups = cnt.query(sql); !groups.eof(); groups.moveNext()) {
        const QVariant value = groups.value(QStringLiteral("TAmt"));
        const std::optional<Money> sum = value.isNull() ? Money() : Money::fromDatabase(value);
        sums.append({fieldText(groups.value(QStringLiteral("refcheckno"))),
                     fieldText(groups.value(nameField)), sum, sum ? QString() : value.toString()});
    }
    return sums;
}

} // namespace

QList<OrderItemSum> openGiftVoucherItems(Connection& cnt) {
    return itemSums(cnt, kGiftVoucherGroupsSql, QStringLiteral("ItemName"));
}

QList<OrderItemSum> openStaffCouponItems(Connection& cnt) {
    return itemSums(cnt, kStaffCouponGroupsSql, QStringLiteral("Remark"));
}

// Both values are quoted with SQLQuote, not bound. When several menu items match, the first row's
// ctrlflag is taken.
QString voucherReferenceOf(Connection& cnt, const QString& itemName) {
    const QString sql = QStringLiteral(" select ctrlflag from menuitem ") +
                        QStringLiteral(" where itemname = ") + SQLQuote(itemName) +
                        QStringLiteral(" and itemcode = ") + SQLQuote(QStringLiteral("VR"));
    ResultSet menuItem = cnt.query(sql);
    return menuItem.eof() ? QString() : fieldText(menuItem.value(QStringLiteral("ctrlflag")));
}

QString openGiftVoucherTotalSql() {
    return QStringLiteral(" select ") + amountUnitsSumSql(QStringLiteral("amt")) +
           QStringLiteral(" as T from ORDERI ") + QStringLiteral(" where opdate is null ") +
           QStringLiteral(" and itemcode = 'VR' ");
}

QString openStaffCouponTotalsSql() {
    return QStringLiteral(" select refcheckno , remark , ") +
           amountUnitsSumSql(QStringLiteral("amt")) + QStringLiteral(" as T from ORDERI ") +
           QStringLiteral(" where opdate is null ") + QStringLiteral(" and itemcode = 'BE' ") +
           QStringLiteral(" group by refcheckno , remark order by refcheckno , remark ");
}

// A sum with no grouping gives one row even when no item matches, so value(0) is read without an
// eof check; a NULL there goes to amountOfUnits as it is.
Money openGiftVoucherTotal(Connection& cnt) {
    ResultSet orders = cnt.query(openGiftVoucherTotalSql());
    return amountOfUnits(orders.value(0));
}

QList<OrderItemSum> openStaffCouponTotals(Connection& cnt) {
    QList<OrderItemSum> sums;
    for (ResultSet rows = cnt.query(openStaffCouponTotalsSql()); !rows.eof(); rows.moveNext()) {
        sums.append({fieldText(rows.value(0)), fieldText(rows.value(1)),
                     amountOfUnits(rows.value(2)), QString()});
    }
    return sums;
}
