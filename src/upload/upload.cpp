/*
 * Turns the settings and a business date into the host's upload address. uploadAddress checks in a
 * fixed order: business date, then that an offset is set, then the offset's range, then the host.
 * The first problem met is the one reported, and nothing is joined before all have passed. The
 * joined address is then parsed once more by QUrl in strict mode. A business date that is no date
 * fails with code 13; every other refusal carries code 5.
 */
#include "upload/upload.h"

#include "base/failure.h"
#include "base/literals.h"
#include "base/settings.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace {

// A DNS name is at most 253 characters long; an address in brackets is shorter still.
constexpr qsizetype kMaxHostLength = 253;
constexpr int kMaxPort = 65535;

Failure badHostAddress(const QString& hostAddress) {
    return Failure{5, QStringLiteral("歐恩系統主機位址格式錯誤: ") + hostAddress};
}

} // namespace

// Surrounding blanks are dropped first, so " 12 " reads as 12. Empty or non-numeric text fails
// toInt and gives none, which uploadAddress later refuses.
std::optional<int> readUploadCodeOffset(const QString& iniFile) {
    bool ok = false;
    const int offset =
        ReadIni(iniFile, QStringLiteral("PARAM"), kUploadCodeOffsetKey).trimmed().toInt(&ok);
    return ok ? std::optional<int>(offset) : std::nullopt;
}

// Each character's code plus the offset is written out in decimal, so the figures per character
// depend on the offset. With offset 10, '2' (code 50) becomes "60" and '0' (48) becomes "58"; with
// offset -48 every digit stays itself.
QString encodeCheckDate(const QDate& date, int offset) {
    QString encoded;
    for (const QChar digit : date.toString(QStringLiteral("yyyyMMdd")))
        encoded += QString::number(digit.unicode() + offset);
    return encoded;
}

void checkHostAddress(const QString& hostAddress) {
    if (hostAddress.isEmpty())
        throw Failure{5, QStringLiteral("未設定歐恩系統主機IP (xxParam.HS_DBSource)")};
    // Labels of letters, digits, "-" and "_" (not at either end), or an address in brackets.
    static const QRegularExpression shape(
        QStringLiteral("^(?<host>[A-Za-z0-9_](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?"
                       "(?:\\.[A-Za-z0-9_](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?)*|\\[[0-9A-Fa-f:.]+\\])"
                       "(?::(?<port>[0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = shape.match(hostAddress);
    if (!match.hasMatch() || match.capturedLength(u"host") > kMaxHostLength)
        throw badHostAddress(hostAddress);
    if (match.hasCaptured(u"port")) {
        const int port = match.captured(u"port").toInt();
        // The pattern admits up to five digits, so "0" and values up to 99999 reach this test;
        // "host:0" and "host:70000" are refused here.
        if (port < 1 || port > kMaxPort)
            throw badHostAddress(hostAddress);
    }
}

QString uploadAddress(const QString& hostAddress, const QString& businessDate,
                      std::optional<int> offset) {
    QDateTime day;
    if (!parseDateText(businessDate, day))
        throw Failure{13, QStringLiteral("營業日不是日期: ") + businessDate};
    if (!offset)
        throw Failure{5, QStringLiteral("未設定上傳日期編碼 (ROZAV.INI [PARAM] ") +
                             kUploadCodeOffsetKey + QStringLiteral(")")};
    if (*offset < kMinUploadCodeOffset || *offset > kMaxUploadCodeOffset)
        throw Failure{5, QStringLiteral("上傳日期編碼超出範圍 (%1 到 %2): %3")
                             .arg(kMinUploadCodeOffset)
                             .arg(kMaxUploadCodeOffset)
                             .arg(*offset)};
    checkHostAddress(hostAddress);
    const QString address = QStringLiteral("http://") + hostAddress +
                            QStringLiteral("/WB2HP/WB2HPD020.jsp?") + QStringLiteral("checkDate=") +
                            encodeCheckDate(day.date(), *offset);
    // The shape above lets through brackets that hold no IPv6 address.
    if (!QUrl(address, QUrl::StrictMode).isValid())
        throw badHostAddress(hostAddress);
    return address;
}
