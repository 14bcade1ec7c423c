#include "start/settingscommands.h"

#include "base/big5.h"
#include "base/failure.h"
#include "base/settingsfile.h"
#include "db/connectionstring.h"

#include <QStringDecoder>
#include <QTextStream>

namespace {

const QString kMask = QStringLiteral("****");

bool isSecretKey(const QString& key) {
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           key.contains(QLatin1String("pwd"), Qt::CaseInsensitive) ||
           key.compare(QLatin1String("BatchKeyCode"), Qt::CaseInsensitive) == 0;
}

// A "key=value" line with its value masked as shownSettingValue does; other lines as they are.
QString shownLine(const QString& line) {
    const QString trimmed = line.trimmed();
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0 || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
        return line;
    const QString key = line.left(equals).trimmed();
    return line.left(equals + 1) + shownSettingValue(key, line.mid(equals + 1));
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
    if (key.compare(QLatin1String("GCNT"), Qt::CaseInsensitive) == 0)
        return maskPassword(value);
    return isSecretKey(key) ? kMask : value;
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
    QStringList lines = decoded(content, kind).split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast(); // the line end of the last line starts no line of its own
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out << shownLine(line) << '\n';
    }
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
