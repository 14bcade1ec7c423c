#pragma once

#include <QString>

// The program's settings file and its folders: where the settings file and the two logs lie,
// the program-wide settings read once at start (see globals.h), who is using the program on
// which workstation, and the size check that keeps the logs from growing without bound.

// Sets the paths of the settings file and the logs, checks the log sizes and reads the
// program-wide settings of section "PARAM". With a folder, all three files lie in it; without
// one, the settings file lies in ..\DAT and the logs in ..\LOG beside the program's folder.
// A failure is logged under "InitGlobal" and ends the set-up; start-up goes on.
void InitGlobal(const QString& fileName = QStringLiteral("IDPARAM.INI"),
                const QString& folder = QString());

// The value of `key` in `section` of a settings file in the Windows profile format, decoded
// from Big5. Sections and keys match whatever their letter case; at most 127 bytes of a value
// arrive. A missing file, section or key, or any failure, gives the empty text.
QString ReadIni(const QString& path, const QString& section, const QString& key);

QString GetWorkstationName(); // the computer's name
QString GetLogonUserName();   // the name of the user running the program

// Delete the trace log (ChkLogSize) or the error log (ChkErrSize) when it is larger than
// `limitKb` kilobytes; the limit is the leading number of the text. Never reports a failure.
void ChkLogSize(const QString& limitKb = QStringLiteral("100"));
void ChkErrSize(const QString& limitKb = QStringLiteral("100"));
