#pragma once

#include <QString>

// Program-wide values, set once during start-up and only read afterwards.
struct Globals {
    QString ProgramFolder; // folder of the program file; tests point it elsewhere
    QString ExeName = QStringLiteral("ROZAV");

    // Settings file and logs
    QString IniFile;
    QString LogFile;
    QString ErrFile;
    QString CustName;
    QString CorpName;
    QString Calendar;
    QString DateSep;
    QString LogoPath;
    QString UserID;
    QString LoginWS;
    QString AmtFmt;
    QString CaptionFile;

    // Database kind of the shared connection
    QString DBType;
    QString DBNow;
    QString DateQuote;
};

Globals& globals();

// The program's title, shown on every message box.
inline const QString kProgramTitle = QStringLiteral("歐恩票券上傳作業");

// Joins a folder and a name with exactly one separator, as the program's paths are built.
QString joinPath(const QString& folder, const QString& name);
