#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The settings file as a file: what its bytes are, where its keys lie, and writing one key.
//
// The program reads and writes the file in Big5, as the rest of the suite does. Editors on Linux
// save UTF-8 by default, which turns every Chinese value (the outlet's name, a password) into
// other characters without a word; classifySettings tells such a file from a Big5 one so the
// cause can be named. WriteIni changes one line and leaves every other byte as it was, so a file
// kept by hand keeps its comments, order and line ends.

// A settings file is a few hundred bytes; anything this large is no settings file.
inline constexpr qsizetype kMaxSettingsBytes = 1024 * 1024;

// The most bytes of a value the reader takes (the profile reader's buffer of 128 bytes).
inline constexpr qsizetype kIniValueBytes = 127;

// What a settings file's bytes are.
enum class SettingsContent {
    Big5,      // Big5 text (plain ASCII included), as the program reads it
    Utf8,      // saved as UTF-8: a byte-order mark, or Chinese written as UTF-8
    Truncated, // Big5 whose last character lost its second byte: the file was cut short
    NotText,   // NUL or control bytes, or byte pairs that are no Big5: no settings file
};
SettingsContent classifySettings(const QByteArray& content);

// The bytes of the settings file at `path`. Throws Failure with a message for the user when the
// file is missing, cannot be read, or is larger than kMaxSettingsBytes.
QByteArray loadSettingsFile(const QString& path);

// One "key=value" line of a section, as the profile reader sees it: the key and value trimmed of
// blanks, the value without one pair of enclosing quotes, still in the file's bytes.
struct IniEntry {
    int line = 0; // counted from 0
    QByteArray key;
    QByteArray value;

    bool hasKey(const QString& name) const; // the same name, whatever its letter case
};

// The entries of the first section named `section` (any letter case), in file order. A key
// given twice appears twice; the profile reader takes the first.
QList<IniEntry> iniEntries(const QByteArray& content, const QString& section);

// The content with `key` of the first section `section` set to `value`: the key's line rewritten,
// a new key added after the section's last entry, a missing section added at the end. The written
// line is Big5 and ends in CR LF; a value with blanks at its ends or enclosing quotes is written in
// double quotes, so that it reads back as it was given. Throws Failure, with a message for the user
// naming the cause, for a key that is no plain name, a key given twice in the section, a value with
// a character Big5 cannot hold or with a line break or control character, a value longer than the
// 127 bytes the reader takes, and content that is not a Big5 settings file (classifySettings).
QByteArray withIniValue(const QByteArray& content, const QString& section, const QString& key,
                        const QString& value);

// Sets one key of the settings file at `path` (see withIniValue). The file is written anew beside
// the old one and then renamed over it, so it is never left half-written and keeps its
// permissions. Throws Failure with a message for the user when the file is missing or no Big5
// settings file, the value cannot be written, or the file or its folder is read-only; the file
// is then as it was.
void WriteIni(const QString& path, const QString& section, const QString& key,
              const QString& value);
