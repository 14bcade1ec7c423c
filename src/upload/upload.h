#pragma once

#include <QString>
#include <optional>

class QDate;

// The address that hands a business date over to the group's host: the host's upload page for
// that date. The date travels encoded, each character of "YYYYMMDD" as the decimal text of its
// character code plus an offset that the host's page expects.

// Settings-file key (section PARAM) holding that offset, a whole number. The host owns the value.
inline const QString kUploadCodeOffsetKey = QStringLiteral("UploadCodeOffset");

// The offsets an address is built with. From -48 every digit's code stays a plain number
// without a sign ('0' is 48), and up to 999 no digit needs more than four figures, so the
// address stays short and no sum can overflow.
constexpr int kMinUploadCodeOffset = -48;
constexpr int kMaxUploadCodeOffset = 999;

// The offset written in the settings file; none when the key is missing or no whole number.
std::optional<int> readUploadCodeOffset(const QString& iniFile);

// "YYYYMMDD" of the date, each character replaced by the decimal text of its code plus `offset`.
QString encodeCheckDate(const QDate& date, int offset);

// Throws Failure unless `hostAddress` is a host and nothing more: a name (letters, digits, "-"
// and "_", as Windows names its machines, in dot-separated labels), an IPv4 address or an IPv6
// address in brackets, with an optional port from 1 to 65535. Anything else could add a path, a
// query or a user to the address, or lead nowhere.
void checkHostAddress(const QString& hostAddress);

// "http://" host "/WB2HP/WB2HPD020.jsp?checkDate=" and the encoded business date. Throws Failure
// when the business date is no date, when no offset is set or it lies outside the range above,
// or when the host address is refused by checkHostAddress.
QString uploadAddress(const QString& hostAddress, const QString& businessDate,
                      std::optional<int> offset);
