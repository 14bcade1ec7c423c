#include "base/settings.h"

#include "base/big5.h"
#include "base/errorlog.h"
#include "base/globals.h"
#include "base/utils.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kParam = QStringLiteral("PARAM");

// The Windows profile reader hands a value over in a buffer of 128 bytes.
constexpr int kValueBytes = 127;

QByteArray trimmedBlanks(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && (bytes[begin] == ' ' || bytes[begin] == '\t'))
        ++begin;
    while (end > begin && (bytes[end - 1] == ' ' || bytes[end - 1] == '\t'))
        --end;
    return bytes.mid(begin, end - begin);
}

// As the profile reader does, one pair of quotes around a value is not part of it.
QByteArray withoutQuotes(const QByteArray& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool sameName(const QByteArray& bytes, const QString& name) {
    return QString::compare(Big5::toUnicode(bytes), name, Qt::CaseInsensitive) == 0;
}

// The section a header line "[name]" names. The bracket is looked for in the decoded text: the
// second byte of a Big5 character may be "]" (設 is B3 5D).
bool isSectionHeader(const QByteArray& line, const QString& section) {
    const QString header = Big5::toUnicode(line);
    const qsizetype close = header.indexOf(QLatin1Char(']'));
    return close > 0 &&
           QString::compare(header.mid(1, close - 1), section, Qt::CaseInsensitive) == 0;
}

// The raw bytes of the value, or an empty array when the section or key is missing.
QByteArray findValue(const QByteArray& content, const QString& section, const QString& key) {
    bool inSection = false;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        line = trimmedBlanks(line);
        if (line.startsWith('[')) {
            if (inSection)
                return {}; // the first section of that name is the one searched
            inSection = isSectionHeader(line, section);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inSection && equals > 0 && sameName(trimmedBlanks(line.left(equals)), key))
            return withoutQuotes(trimmedBlanks(line.mid(equals + 1)));
    }
    return {};
}

void deleteWhenLarger(const QString& path, const QString& limitKb) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return;
    if (double(info.size()) > 1024 * leadingNumber(limitKb))
        QFile::remove(path); // a file that cannot be deleted stays as it is
}

QString beforeFirstNul(const QString& text) {
    return text.section(QChar(0), 0, 0);
}

QString readParam(const QString& key) {
    return ReadIni(globals().IniFile, kParam, key);
}

QString orDefault(const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
}

QString programFolder() {
    if (globals().ProgramFolder.isEmpty())
        globals().ProgramFolder = QCoreApplication::applicationDirPath();
    return globals().ProgramFolder;
}

void setPaths(const QString& fileName, const QString& folder) {
    Globals& g = globals();
    if (folder.isEmpty()) {
        g.IniFile = joinPath(programFolder(), QStringLiteral("..\\DAT\\") + fileName);
        g.LogFile = joinPath(programFolder(), QStringLiteral("..\\LOG\\") + g.ExeName + ".LOG");
        g.ErrFile = joinPath(programFolder(), QStringLiteral("..\\LOG\\") + g.ExeName + ".ERR");
    } else {
        g.IniFile = joinPath(folder, fileName);
        g.LogFile = joinPath(folder, g.ExeName + ".LOG");
        g.ErrFile = joinPath(folder, g.ExeName + ".ERR");
    }
}

void readSettings() {
    Globals& g = globals();
    g.CustName = readParam(QStringLiteral("CustName"));
    g.CorpName = readParam(QStringLiteral("CorpName"));
    g.Calendar = orDefault(readParam(QStringLiteral("Calendar")), QStringLiteral("YYYY/MM/DD"));
    g.DateSep = orDefault(readParam(QStringLiteral("DateSep")), QStringLiteral("/"));
    g.LogoPath = readParam(QStringLiteral("LogoFile"));
    g.UserID = readParam(QStringLiteral("DefUserID"));
    if (g.UserID.isEmpty())
        g.UserID = GetLogonUserName().left(20);
    g.LoginWS = GetWorkstationName();
    g.AmtFmt = orDefault(readParam(QStringLiteral("AmtFmt")), QStringLiteral("#,##0"));
    g.CaptionFile = readParam(QStringLiteral("CaptionFile"));
    g.DateQuote = QStringLiteral("'");
}

} // namespace

void InitGlobal(const QString& fileName, const QString& folder) {
    Globals& g = globals();
    // Every value this set-up gives starts empty, so a failed step leaves the later ones so.
    for (QString* value :
         {&g.IniFile, &g.LogFile, &g.ErrFile, &g.CustName, &g.CorpName, &g.Calendar, &g.DateSep,
          &g.LogoPath, &g.UserID, &g.LoginWS, &g.AmtFmt, &g.CaptionFile, &g.DateQuote})
        value->clear();
    try {
        if (!QDir::setCurrent(programFolder()))
            throw Failure{76, QStringLiteral("找不到路徑: ") + programFolder()};
        setPaths(fileName.isEmpty() ? QStringLiteral("IDPARAM.INI") : fileName, folder);
        ChkLogSize(QStringLiteral("100"));
        ChkErrSize(QStringLiteral("100"));
        readSettings();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("InitGlobal"), failure);
    }
}

QString ReadIni(const QString& path, const QString& section, const QString& key) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray value = findValue(file.readAll(), section, key);
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    // Cut by bytes; a double-byte character cut in half is dropped by the conversion.
    return Big5::toUnicode(value.left(kValueBytes));
}

QString GetWorkstationName() {
    return beforeFirstNul(platform().session->computerName());
}

QString GetLogonUserName() {
    return beforeFirstNul(platform().session->userName());
}

void ChkLogSize(const QString& limitKb) {
    deleteWhenLarger(globals().LogFile, limitKb);
}

void ChkErrSize(const QString& limitKb) {
    deleteWhenLarger(globals().ErrFile, limitKb);
}
