/*
 * Builds the upload address of a business date. The offset comes from the settings file, the date
 * is encoded digit by digit, and the host text must match a character pattern before it is joined
 * in. Each failed check throws a Failure for the caller to log.
 */
#include "workstation/upload.h"

#include "base/failure.h"
#include "base/literals.h"
#include "base/settings.h"

#include <QDateTime>
#include <QRegularExpression>

std::optional<int> readUploadCodeOffset(const QString& iniFile) {
    // toInt with ok makes a missing, blank or non-numeric value give no offset rather than 0.
    bool ok = false;
    const int offset =
        ReadIni(iniFile, QStringLiteral("PARAM"), kUploadCodeOffsetKey).trimmed().toInt(&ok);
    return ok ? std::optional<int>(offset) : std::nullopt;
}

QString encodeCheckDate(const QDate& date, int offset) {
    QString encoded;
    // Each of the eight characters becomes a number: '0' has code 48, so with offset 1 it becomes
    // "49".
    for (const QChar digit : date.toString(QStringLiteral("yyyyMMdd")))
        encoded += QString::number(digit.unicode() + offset);
    return encoded;
}

QString uploadAddress(const QString& hostAddress, const QString& businessDate,
                      std::optional<int> offset) {
    QDateTime day;
    // The checks run in order: date, offset, host; the first one failing decides the Failure.
    if (!parseDateText(businessDate, day))
        throw Failure{13, QStringLiteral("營業日不是日期: ") + businessDate};
    if (!offset)
        throw Failure{5, QStringLiteral("未設定上傳日期編碼 (ROZAV.INI [PARAM] ") +
                             kUploadCodeOffsetKey + QStringLiteral(")")};
    // A name, an IPv4 or bracketed IPv6 address, an optional port; nothing that adds a path,
    // a query or a user to the address.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.\\-\\[\\]:]*$"));
    if (!host.match(hostAddress).hasMatch())
        throw Failure{5, QStringLiteral("歐恩系統主機位址格式錯誤: ") + hostAddress};
    return QStringLiteral("http://") + hostAddress + QStringLiteral("/WB2HP/WB2HPD020.jsp?") +
           QStringLiteral("checkDate=") + encodeCheckDate(day.date(), *offset);
}
