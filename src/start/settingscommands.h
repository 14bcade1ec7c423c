#pragma once

#include <QString>

class QTextStream;

// The settings file from the command line: shown decoded with its secrets masked, and one key
// of section [PARAM] written in Big5. What a command found goes to `out`, why it failed to `err`,
// both in Traditional Chinese.

// How a settings value may be shown on a screen or in a report: the whole value of a secret key
// (isSecretKey: a name holding "Password" or "PWD", the batch key's decoding key BatchKeyCode) as
// "****", the secrets inside any other value (a connection string's passwords) masked by
// maskSecrets. An empty value stays empty, so a missing secret shows.
QString shownSettingValue(const QString& key, const QString& value);

// Prints the settings file line by line, decoded, secrets masked. A file saved as UTF-8 is
// decoded as UTF-8 and a warning names it; a missing, huge or binary file is refused. True when
// the file was printed.
bool printSettings(const QString& iniFile, QTextStream& out, QTextStream& err);

// Writes `key` of section [PARAM] (see WriteIni): says what was written, or why nothing was.
// True when the file holds the value now.
bool setSetting(const QString& iniFile, const QString& key, const QString& value, QTextStream& out,
                QTextStream& err);
