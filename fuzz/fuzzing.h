#pragma once

// What the fuzz targets share: the Qt application some parts of the library need, texts made
// from the fuzzer's bytes, and the check that turns a property that does not hold into a crash
// libFuzzer records with its input.

#include <QCoreApplication>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

// A Qt application for the run (database drivers are plugins found through it).
inline void startApplication() {
    static int argc = 1;
    static char name[] = "rozav_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Text as the program meets it from outside: the bytes as UTF-8, invalid sequences replaced.
inline QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

inline QString consumeText(FuzzedDataProvider& data, size_t maxBytes = 256) {
    return text(data.ConsumeRandomLengthString(maxBytes));
}

// The text with every character outside printable ASCII written as \u{...}, so a finding's
// input can be read and typed into a test.
inline QString escaped(const QString& input) {
    QString shown;
    for (const char32_t c : input.toUcs4())
        shown += c >= 0x20 && c < 0x7F && c != '\\' ? QString(QChar(char16_t(c)))
                                                    : QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
    return shown;
}

// A property that does not hold is a finding: name it, show the input, stop the run.
inline void check(bool holds, const char* property, const QString& input) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\ninput: %s\n", property,
                 qUtf8Printable(escaped(input)));
    std::abort();
}

} // namespace fuzzing
