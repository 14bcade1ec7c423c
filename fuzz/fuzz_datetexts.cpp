// Date texts from outside (the business date, dates typed or read from the database): a text is
// a date or it is not, and the literal and the display text agree with that. A date literal
// holds exactly the date that was read, so reading its text again gives the same date.
#include "base/globals.h"
#include "base/literals.h"
#include "fuzzing.h"

namespace {

const char* const kCalendars[] = {"CCMMDD",   "CC/MM/DD", "YYYY/MM/DD",
                                  "YY/MM/DD", "YYMMDD",   "YYYY/MM"};
const char* const kDateQuotes[] = {"'", "#", "TO_DATE", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    Globals& g = globals();
    g.DateQuote = QString::fromLatin1(kDateQuotes[data.ConsumeIntegralInRange<size_t>(0, 3)]);
    const size_t calendar = data.ConsumeIntegralInRange<size_t>(0, 6);
    g.Calendar =
        calendar < 6 ? QString::fromLatin1(kCalendars[calendar]) : fuzzing::consumeText(data, 24);
    g.DateSep = data.ConsumeBool() ? QStringLiteral("/") : fuzzing::consumeText(data, 4);
    const QString value = fuzzing::text(data.ConsumeRemainingBytesAsString());

    QDateTime stamp;
    const bool isDate = parseDateText(value, stamp);
    const QString literal = QuotDate(value);
    const QString shown = DBDateDisp(value);
    if (!isDate) {
        fuzzing::check(literal == QLatin1String("NULL"), "no date gives NULL", value);
        fuzzing::check(shown.isEmpty(), "no date shows nothing", value);
        return 0;
    }
    fuzzing::check(stamp.isValid(), "a date read is a valid date", value);
    const QString stampText = stamp.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    fuzzing::check(stampText.size() == 19, "a date read has a four-digit year", value);
    const QString expected =
        g.DateQuote == QLatin1String("TO_DATE")
            ? QStringLiteral("TO_DATE('") + stampText + QStringLiteral("','YYYY/MM/DD HH24:MI:SS')")
            : g.DateQuote + stampText + g.DateQuote;
    fuzzing::check(literal == expected, "the literal holds the date read", value);
    QDateTime again;
    fuzzing::check(parseDateText(stampText, again) && again == stamp,
                   "the literal's text reads as the same date", value);
    if (g.Calendar == QLatin1String("YYYY/MM/DD")) {
        const QDate date = stamp.date();
        const auto digits = [](int number, int width) {
            return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
        };
        fuzzing::check(shown == digits(date.year(), 4) + g.DateSep + digits(date.month(), 2) +
                                    g.DateSep + digits(date.day(), 2),
                       "YYYY/MM/DD shows year, month and day", value);
    }
    return 0;
}
