#pragma once

#include <QList>
#include <QString>

// Secrets (database passwords, the batch key's decoding key) never leave the program in the
// clear: every text shown on a screen or written to a log goes through maskSecrets first.

// Where one key=value part of a text lies, read as a connection string's parts are read: from
// the key's first character to the one before its ";" (or the text's end), the value's first
// character after the blanks that follow "=". A value may be enclosed in double or single quotes
// (a doubled quote inside stands for one) or, as ODBC writes them, in braces. Any text has parts:
// a stretch without "=" is none, and an unclosed quote runs to the end of the text.
struct TextPart {
    QString key; // trimmed, with whatever stood before it since the last ";"
    qsizetype begin;
    qsizetype value;
    qsizetype end;
};
QList<TextPart> textParts(const QString& text);

// A key whose value is a secret: one that holds "password" or "PWD" (Password, PWD,
// "Jet OLEDB:Database Password", GCNTPasswordHint, ;OldPassword) or BatchKeyCode, whatever the
// letter case and whatever stands before it (a comment mark, a prefix).
bool isSecretKey(const QString& key);

// The text with the value of every secret part replaced by "****", also inside a quoted value
// (Extended Properties="DSN=x;PWD=..."); a quoted value whose secret cannot be told apart from
// the rest is replaced whole. Works on any text: a connection string, a settings line, a
// driver's message.
QString maskSecrets(const QString& text);
