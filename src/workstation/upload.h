#pragma once

#include <QString>
#include <optional>

class QDate;

// The hand-over of a business date to the group's host: the host's upload page for that date,
// opened in the default browser. The date travels encoded, each character of "YYYYMMDD" as the
// decimal text of its character code plus an offset that the host's page expects.

// Settings-file key (section PARAM) holding that offset, a whole number. The host owns the value.
inline const QString kUploadCodeOffsetKey = QStringLiteral("UploadCodeOffset");

// The offset written in the settings file; none when the key is missing or no whole number.
std::optional<int> readUploadCodeOffset(const QString& iniFile);

// "YYYYMMDD" of the date, each character replaced by the decimal text of its code plus `offset`.
QString encodeCheckDate(const QDate& date, int offset);

// "http://" host "/WB2HP/WB2HPD020.jsp?checkDate=" and the encoded business date. Throws Failure
// when the business date is no date, when no offset is set, or when the host address is more
// than a host name or address with an optional port (it cannot then lead anywhere else).
QString uploadAddress(const QString& hostAddress, const QString& businessDate,
                      std::optional<int> offset);
