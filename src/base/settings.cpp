/*
 * Sets up the program-wide values in globals(): InitGlobal clears them, moves to the program's
 * folder, lets setPaths place the settings file and both logs, trims the logs, then has
 * readSettings read section PARAM through ReadIni. ReadIni finds a value with findValue over
 * iniEntries and decodes it from Big5. programFolder stores the program's folder in globals() on
 * first use. setPaths must run before the log checks and readSettings, since both read the paths
 * it sets.
 */
#include "base/settings.h"

#include "base/big5.h"
#include "base/errorlog.h"
#include "base/globals.h"
#include "base/settingsfile.h"
#include "base/utils.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kParam = QStringLiteral("PARAM");

// The raw bytes of the value, or an empty array when the section or key is missing. A key given
// twice counts where it is first given, as the profile reader takes it.
QByteArray findValue(const QByteArray& content, const QString& section, const QString& key) {
    for (const IniEntry& entry : iniEntries(content, section))
        if (entry.hasKey(key))
            return entry.value;
    return {};
}

void deleteWhenLarger(const QString& path, const QString& limitKb) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return;
    // The limit is in kilobytes: "100" allows 102400 bytes, so a file of 102401 bytes is deleted
    // and one of exactly 102400 stays.
    if (double(info.size()) > 1024 * leadingNumber(limitKb))
        QFile::remove(path); // a file that cannot be deleted stays as it is
}

// The text up to its first NUL character, or the whole text when it has none.
QString beforeFirstNul(const QString& text) {
    return text.section(QChar(0), 0, 0);
}

QString readParam(const QString& key) {
    return ReadIni(globals().IniFile, kParam, key);
}

QString orDefault(const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
}

// Once set, the stored folder is returned on every later call, even if it is not where the program
// now runs.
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
    // Without DefUserID, the logon name is used, cut to its first 20 characters.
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
        // A failure here skips every later step, so the paths and settings stay as cleared above.
        if (!QDir::setCurrent(programFolder()))
            throw Failure{76, QStringLiteral("找不到路徑: ") + programFolder()};
        setPaths(fileName.isEmpty() ? QStringLiteral("IDPARAM.INI") : fileName, folder);
        // Runs after setPaths, because an empty log path makes the check do nothing.
        ChkLogSize(QStringLiteral("100"));
        ChkErrSize(QStringLiteral("100"));
        readSettings();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("InitGlobal"), failure);
    }
}

QString ReadIni(const QString& path, const QString& section, const QString& key) {
    QFile file(path);
    // An empty path or a file that cannot be opened gives the empty text, the same as a missing
    // key.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray value = findValue(file.readAll(), section, key);
    // The cut at the first NUL byte comes before the byte limit. A 200-byte value without NUL
    // arrives as its first 127 bytes.
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    // Cut by bytes; a double-byte character cut in half is dropped by the conversion.
    return Big5::toUnicode(value.left(kIniValueBytes));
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
