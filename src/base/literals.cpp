/*
 * Builds SQL literals and the displayed date text from QVariant values. SQLQuote turns any value
 * into text with valueText and encloses it as one text literal. QuotDate and DBDateDisp both
 * accept only what parseDateText accepts. QuotDate writes the date in the form DateQuote selects
 * and remembers its last text input in a static. DBDateDisp picks one of five fixed forms by
 * Calendar and hands any other pattern to formatByPattern.
 */
#include "base/literals.h"

#include "base/globals.h"
#include "base/utils.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringBuilder>

namespace {

QString valueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime: {
        const QDateTime stamp = value.toDateTime();
        // Midnight shows the date alone: 2009-06-03 00:00 gives "2009/06/03", and 13:05:09 on that
        // day gives "2009/06/03 13:05:09".
        return stamp.time() == QTime(0, 0) ? stamp.toString(QStringLiteral("yyyy/MM/dd"))
                                           : stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

// The separator of the short date format of the locale in use (the system's unless a default
// was set), as a date pattern's "/" is written; "/" when the format has none.
QString systemDateSeparator() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // The first character that is neither a letter nor a blank is taken: "dd.MM.yyyy" gives "."
    // and "M/d/yy" gives "/".
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace())
            return QString(c);
    return QStringLiteral("/");
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}
QString fourDigits(int number) {
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// The Minguo (Republic of China) year: 1912 is year 1, and the count goes on past 99.
QString minguoYear(const QDate& date) {
    // The field width is a minimum, so 2009 gives "98" and 2024 gives "113".
    return twoDigits(date.year() - 1911);
}

// YYYY, YY, MM and DD (in any letter case) and "/" are replaced; everything else stays.
QString formatByPattern(const QDate& date, const QString& pattern) {
    const QString separator = systemDateSeparator();
    QString text;
    for (qsizetype i = 0; i < pattern.size();) {
        // Upper-casing lets "yyyy" or "Yyyy" match, and YYYY is tried before YY so four Y's make
        // one four-digit year.
        const QString rest = pattern.mid(i).toUpper();
        if (rest.startsWith(QLatin1String("YYYY"))) {
            text += fourDigits(date.year());
            i += 4;
        } else if (rest.startsWith(QLatin1String("YY"))) {
            text += twoDigits(date.year() % 100);
            i += 2;
        } else if (rest.startsWith(QLatin1String("MM"))) {
            text += twoDigits(date.month());
            i += 2;
        } else if (rest.startsWith(QLatin1String("DD"))) {
            text += twoDigits(date.day());
            i += 2;
        } else {
            // Only "/" follows the system: "YYYY/MM" on a system using "." gives "2009.06".
            text += pattern.at(i) == QLatin1Char('/') ? separator : QString(pattern.at(i));
            ++i;
        }
    }
    return text;
}

} // namespace

QString SQLQuote(const QVariant& value) {
    // A null gives an empty text literal, not SQL NULL.
    if (value.isNull())
        return QStringLiteral("''");
    QString text = valueText(value);
    // Doubling keeps an apostrophe inside the literal: O'Neil becomes 'O''Neil', so the value
    // cannot close the literal early.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    // No database keeps a NUL in a text, and some clients end the statement there.
    text.remove(QChar(0));
    // Trimming comes after doubling and touches only blanks, so a doubled apostrophe at either end
    // stays whole; "  ab  " gives 'ab'.
    return QLatin1Char('\'') % trimBlanks(text) % QLatin1Char('\''); // one allocation
}

bool parseDateText(const QVariant& value, QDateTime& result) {
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid()) {
        result = value.toDate().startOfDay();
        return true;
    }
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid()) {
        result = value.toDateTime();
        return true;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})"
                       "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?\\s*$"));
    // The \2 back-reference makes both date separators the same, so "2009/06-03" fails; fractional
    // seconds match but are dropped.
    const QRegularExpressionMatch match = form.match(value.toString());
    if (!match.hasMatch())
        return false;
    const QDate date(match.captured(1).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt());
    // Time groups that did not match capture empty text, which converts to 0: "2009/6/3" gives
    // midnight and "2009/6/3 13:5" gives 13:05:00.
    const QTime time(match.captured(5).toInt(), match.captured(6).toInt(),
                     match.captured(7).toInt());
    // Impossible values such as "2009/02/30" or "25:00" are refused here.
    if (!date.isValid() || !time.isValid())
        return false;
    result = QDateTime(date, time);
    return true;
}

QString QuotDate(const QVariant& value) {
    // The statements of a read quote the business date once per voucher: the last date text
    // quoted is kept with its literal.
    struct Quoted {
        QString text;
        QString dateQuote;
        QString literal;
    };
    static Quoted last;
    const bool isText = value.typeId() == QMetaType::QString;
    // A hit needs the same text and the same DateQuote, so a change of database kind builds a new
    // literal.
    if (isText && !last.literal.isEmpty() && value.toString() == last.text &&
        globals().DateQuote == last.dateQuote)
        return last.literal;

    QDateTime stamp;
    if (!parseDateText(value, stamp))
        return QStringLiteral("NULL");
    const QString text = stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    const QString& quote = globals().DateQuote;
    const QString literal =
        quote == QLatin1String("TO_DATE")
            ? QStringLiteral("TO_DATE('") + text + QStringLiteral("','YYYY/MM/DD HH24:MI:SS')")
            : quote + text + quote;
    if (isText)
        last = {value.toString(), quote, literal};
    return literal;
}

QString DBDateDisp(const QVariant& value) {
    QDateTime stamp;
    if (!parseDateText(value, stamp))
        return QString();
    const QDate date = stamp.date();
    const QString& calendar = globals().Calendar;
    const QString& sep = globals().DateSep;
    const QString month = twoDigits(date.month());
    const QString day = twoDigits(date.day());
    // For 2009-06-03 with DateSep "/": CCMMDD gives "980603", CC/MM/DD "98/06/03", YYYY/MM/DD
    // "2009/06/03", YY/MM/DD "09/06/03" and YYMMDD "090603".
    if (calendar == QLatin1String("CCMMDD"))
        return minguoYear(date) + month + day;
    if (calendar == QLatin1String("CC/MM/DD"))
        return minguoYear(date) + sep + month + sep + day;
    if (calendar == QLatin1String("YYYY/MM/DD"))
        return fourDigits(date.year()) + sep + month + sep + day;
    if (calendar == QLatin1String("YY/MM/DD"))
        return twoDigits(date.year() % 100) + sep + month + sep + day;
    if (calendar == QLatin1String("YYMMDD"))
        return twoDigits(date.year() % 100) + month + day;
    // Unlike the fixed forms above, the pattern writes "/" as the system separator, not DateSep.
    return formatByPattern(date, calendar); // "YYYY/MM" included: it keeps the system's "/"
}
