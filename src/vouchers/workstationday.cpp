/*
 * Gathers what the workstation needs before it works on a business date: parameter values read
 * through getParamValue, the two stored switches and the voucher table. It also says why a
 * business date text cannot be used.
 */
#include "vouchers/workstationday.h"

#include "base/literals.h"
#include "db/params.h"
#include "vouchers/voucherstore.h"
#include "vouchers/workstationswitches.h"

#include <QDateTime>

namespace {

QString parameter(const QString& key) {
    QString value;
    getParamValue(key, value);
    return value;
}

} // namespace

QString outletCodeOf(const QString& parameterValue) {
    return parameterValue.trimmed().toUpper();
}

WorkstationDay WorkstationDay::prepare(Connection& connection, Table table) {
    WorkstationDay day;
    day.outletCode = outletCodeOf(parameter(QStringLiteral("OUTLET")));
    day.hostAddress = parameter(QStringLiteral("HS_DBSource")).trimmed();
    day.skipStaffCoupons = switchTicked(WorkstationSwitch::NoReadStaffCoupons);
    day.autoRead = switchTicked(WorkstationSwitch::AutoRead);
    // With Table::Leave the && stops early, so ensureTable is never called and tableReady stays
    // false; with Make it holds what ensureTable returns.
    day.tableReady = table == Table::Make && VoucherStore(connection).ensureTable();
    return day;
}

std::optional<QString> businessDateProblem(const QString& businessDate) {
    if (businessDate.isEmpty())
        return QStringLiteral("沒有設定營業日");
    QDateTime day;
    if (!parseDateText(businessDate, day))
        return QStringLiteral("營業日格式錯誤");
    return std::nullopt;
}
