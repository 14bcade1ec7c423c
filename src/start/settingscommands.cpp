#include "start/settingscommands.h"

#include "base/big5.h"
#include "base/failure.h"
#include "base/secrets.h"
#include "base/settingsfile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

namespace {

// Any line with an equals sign masked as a "key=value" line, whatever stands before its key: a
// commented-out or renamed line (";GCNT=...", "GCNT_OLD=...") holds the same secrets.
QString shownLine(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return line;
    return line.left(equals + 1) + shownSettingValue(line.left(equals), line.mid(equals + 1));
}

QString decoded(const QByteArray& content, SettingsContent kind) {
    if (kind != SettingsContent::Utf8)
        return Big5::toUnicode(content);
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8(content);
}

} // namespace

QString shownSettingValue(const QString& key, const QString& value) {
    if (value.trimmed().isEmpty())
        return value;
    return isSecretKey(key) ? QStringLiteral("****") : maskSecrets(value);
}

bool printSettings(const QString& iniFile, QTextStream& out, QTextStream& err) {
    QByteArray content;
    try {
        content = loadSettingsFile(iniFile);
    } catch (const Failure& failure) {
        err << failure.message << Qt::endl;
        return false;
    }
    const SettingsContent kind = classifySettings(content);
    if (kind == SettingsContent::NotText) {
        err << QStringLiteral("設定檔含有不是 Big5 文字的內容，不是設定檔: ") << iniFile
            << Qt::endl;
        return false;
    }
    if (kind == SettingsContent::Utf8)
        err << QStringLiteral("注意: 設定檔是以 UTF-8 儲存的，程式讀取的是 Big5，中文設定值會變成"
                              "亂碼。以下依 UTF-8 顯示；請把設定檔另存為 Big5 (CP950)。")
            << Qt::endl;
    if (kind == SettingsContent::Truncated)
        err << QStringLiteral("注意: 設定檔不完整，最後一個字被截斷。") << Qt::endl;
    // A lone CR ends a line too: printed, it would carry the rest back over a masked line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = decoded(content, kind).split(lineEnd);
    if (lines.constLast().isEmpty())
        lines.removeLast(); // the line end of the last line starts no line of its own
    for (const QString& line : lines)
        out << shownLine(line) << '\n';
    out.flush();
    return true;
}

bool setSetting(const QString& iniFile, const QString& key, const QString& value, QTextStream& out,
                QTextStream& err) {
    try {
        WriteIni(iniFile, QStringLiteral("PARAM"), key, value);
    } catch (const Failure& failure) {
        err << failure.message << Qt::endl;
        err << QStringLiteral("設定檔未變更: ") << iniFile << Qt::endl;
        return false;
    }
    out << QStringLiteral("已寫入 %1 [PARAM] %2=%3")
               .arg(iniFile, key, shownSettingValue(key, value))
        << Qt::endl;
    return true;
}
