// The leading-number rule on any text: the value is a finite number, a text that is a plain
// decimal number reads as that number, and what follows the number never changes it.
#include "base/utils.h"
#include "fuzzing.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const QString text = fuzzing::consumeText(data, 64);
    const double value = leadingNumber(text);
    fuzzing::check(std::isfinite(value), "the value is finite", text);
    fuzzing::check(leadingNumber(text + QStringLiteral("x")) == value,
                   "a letter after the text changes nothing", text);
    fuzzing::check(leadingNumber(QStringLiteral(" \t") + text) == value,
                   "blanks before the number change nothing", text);

    const int whole = data.ConsumeIntegral<int>();
    const QString number = QString::number(whole);
    fuzzing::check(leadingNumber(number + text) == double(whole) || text.isEmpty() ||
                       text.front().isDigit() || text.front() == QLatin1Char('.') ||
                       text.front().toLower() == QLatin1Char('e') ||
                       text.front().toLower() == QLatin1Char('d'),
                   "a whole number followed by a non-number reads as itself", number + text);
    return 0;
}
