#include "base/settingsfile.h"

#include "base/big5.h"
#include "base/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// VB's numbers for these failures, as the suite's logs have always shown them.
constexpr int kInvalidArgument = 5;
constexpr int kOutOfMemory = 7;
constexpr int kFileNotFound = 53;
constexpr int kFileAccess = 75;

// How long a writer waits for another one to finish with the file: a write takes milliseconds.
constexpr int kLockWait = 10000;

// One line of the file: its text runs from `begin` to `end` (without CR LF); the next line
// starts at `next`. A line feed is never the second byte of a Big5 character.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

QList<Line> splitLines(const QByteArray& content) {
    QList<Line> lines;
    for (qsizetype begin = 0; begin < content.size();) {
        const qsizetype feed = content.indexOf('\n', begin);
        Line line{begin, feed < 0 ? content.size() : feed, feed < 0 ? content.size() : feed + 1};
        if (line.end > begin && content.at(line.end - 1) == '\r')
            --line.end;
        lines.append(line);
        begin = line.next;
    }
    return lines;
}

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

// The section a header line "[name]" names. The bracket is looked for in the decoded text: the
// second byte of a Big5 character may be "]" (設 is B3 5D).
bool isSectionHeader(const QByteArray& line, const QString& section) {
    const QString header = Big5::toUnicode(line);
    const qsizetype close = header.indexOf(QLatin1Char(']'));
    return close > 0 &&
           QString::compare(header.mid(1, close - 1), section, Qt::CaseInsensitive) == 0;
}

// The first section of a name: the line of its header (-1 when there is none) and its entries.
struct Section {
    int header = -1;
    QList<IniEntry> entries;
};

Section findSection(const QByteArray& content, const QList<Line>& lines, const QString& name) {
    Section section;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        const QByteArray text = trimmedBlanks(content.mid(line.begin, line.end - line.begin));
        if (text.startsWith('[')) {
            if (section.header >= 0)
                break; // the first section of that name is the one that counts
            if (isSectionHeader(text, name))
                section.header = i;
            continue;
        }
        const qsizetype equals = text.indexOf('=');
        if (section.header >= 0 && equals > 0)
            section.entries.append({i, trimmedBlanks(text.left(equals)),
                                    withoutQuotes(trimmedBlanks(text.mid(equals + 1)))});
    }
    return section;
}

bool isControlByte(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return (code < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || code == 0x7F;
}

bool isBig5TrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// How the bytes stand as Big5: whole characters, the last one cut after its lead byte, or byte
// pairs that are no Big5 at all.
enum class Big5Shape { Whole, CutAtEnd, Broken };

Big5Shape big5Shape(const QByteArray& content) {
    for (qsizetype i = 0; i < content.size();) {
        const auto lead = static_cast<unsigned char>(content.at(i));
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead == 0x80 || lead == 0xFF)
            return Big5Shape::Broken;
        if (i + 1 == content.size())
            return Big5Shape::CutAtEnd;
        if (!isBig5TrailByte(static_cast<unsigned char>(content.at(i + 1))))
            return Big5Shape::Broken;
        i += 2;
    }
    // Pairs of the right shape that the code page leaves unassigned decode to U+FFFD.
    return Big5::toUnicode(content).contains(QChar::ReplacementCharacter) ? Big5Shape::Broken
                                                                          : Big5Shape::Whole;
}

bool isChinese(char32_t code) {
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFF00 && code <= 0xFFEF) || code >= 0x20000;
}

// A short Big5 text can also be valid UTF-8 (C4 A4 is Big5 and UTF-8 alike), so UTF-8 counts
// only when its reading holds Chinese, or when the bytes are no Big5 at all.
bool isUtf8Settings(const QByteArray& content, Big5Shape shape) {
    if (content.startsWith("\xEF\xBB\xBF"))
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(content);
    if (decoder.hasError() || text.size() == content.size())
        return false; // not UTF-8, or plain ASCII
    if (shape != Big5Shape::Whole)
        return true;
    for (const char32_t code : text.toUcs4())
        if (isChinese(code))
            return true;
    return false;
}

void requirePlainKey(const QString& key) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.\\-]+$"));
    if (!plain.match(key).hasMatch())
        throw Failure{
            kInvalidArgument,
            QStringLiteral("設定名稱不正確: %1 (只能用英文字母、數字、底線、點和減號)").arg(key)};
}

void requireBig5Settings(const QByteArray& content) {
    switch (classifySettings(content)) {
    case SettingsContent::Big5:
        return;
    case SettingsContent::Utf8:
        throw Failure{
            kInvalidArgument,
            QStringLiteral("設定檔是以 UTF-8 儲存的，程式讀寫的是 Big5: 請先把設定檔另存為 "
                           "Big5 (CP950)，否則中文設定值會變成亂碼")};
    case SettingsContent::Truncated:
        throw Failure{kInvalidArgument,
                      QStringLiteral("設定檔不完整: 最後一個字被截斷，檔案可能沒有複製完全")};
    case SettingsContent::NotText:
        throw Failure{kInvalidArgument,
                      QStringLiteral("設定檔含有不是 Big5 文字的內容，不是設定檔")};
    }
}

// The value in Big5 as it is to stand after the equals sign.
QByteArray valueBytes(const QString& value) {
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw Failure{kInvalidArgument, QStringLiteral("設定值不能含有換行或控制字元")};
    for (const char32_t code : value.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (Big5::toUnicode(Big5::fromUnicode(character)) != character)
            throw Failure{kInvalidArgument,
                          QStringLiteral("「%1」(U+%2) 無法以 Big5 儲存，設定值未寫入")
                              .arg(character, QString::number(uint(code), 16)
                                                  .toUpper()
                                                  .rightJustified(4, QLatin1Char('0')))};
    }
    const QByteArray bytes = Big5::fromUnicode(value);
    if (bytes.size() > kIniValueBytes)
        throw Failure{kInvalidArgument, QStringLiteral("設定值過長: %1 位元組，最多 %2 位元組")
                                            .arg(bytes.size())
                                            .arg(kIniValueBytes)};
    // The reader trims blanks and takes off one pair of quotes: quoted, such a value reads back
    // as it was given.
    if (bytes != trimmedBlanks(bytes) || bytes != withoutQuotes(bytes))
        return '"' + bytes + '"';
    return bytes;
}

void requireSingleEntry(const QList<IniEntry>& entries, const QString& section,
                        const QString& key) {
    QStringList lines;
    for (const IniEntry& entry : entries)
        lines.append(QString::number(entry.line + 1));
    if (lines.size() > 1)
        throw Failure{kInvalidArgument,
                      QStringLiteral("設定 %1 在 [%2] 中出現 %3 次 (第 %4 行)，程式只讀第一個: "
                                     "請先刪除多餘的行")
                          .arg(key, section)
                          .arg(lines.size())
                          .arg(lines.join(QStringLiteral("、")))};
}

} // namespace

bool IniEntry::hasKey(const QString& name) const {
    return QString::compare(Big5::toUnicode(key), name, Qt::CaseInsensitive) == 0;
}

SettingsContent classifySettings(const QByteArray& content) {
    const Big5Shape shape = big5Shape(content);
    if (isUtf8Settings(content, shape))
        return SettingsContent::Utf8;
    if (std::any_of(content.cbegin(), content.cend(), isControlByte))
        return SettingsContent::NotText;
    switch (shape) {
    case Big5Shape::Whole:
        return SettingsContent::Big5;
    case Big5Shape::CutAtEnd:
        return SettingsContent::Truncated;
    case Big5Shape::Broken:
        break;
    }
    return SettingsContent::NotText;
}

QByteArray loadSettingsFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw Failure{kFileNotFound, QStringLiteral("找不到設定檔: ") + path};
    if (!info.isFile())
        throw Failure{kFileAccess, QStringLiteral("設定檔不是一般檔案: ") + path};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{kFileAccess, QStringLiteral("無法讀取設定檔 (權限不足): ") + path};
    // Read one byte more than allowed, so a file that grows while it is read is caught too.
    const QByteArray content = file.read(kMaxSettingsBytes + 1);
    if (content.size() > kMaxSettingsBytes)
        throw Failure{kOutOfMemory, QStringLiteral("設定檔過大 (超過 %1 位元組)，不是設定檔: %2")
                                        .arg(kMaxSettingsBytes)
                                        .arg(path)};
    return content;
}

QList<IniEntry> iniEntries(const QByteArray& content, const QString& section) {
    return findSection(content, splitLines(content), section).entries;
}

QByteArray withIniValue(const QByteArray& content, const QString& section, const QString& key,
                        const QString& value) {
    requirePlainKey(key);
    requireBig5Settings(content);
    const QByteArray newValue = valueBytes(value);
    const QList<Line> lines = splitLines(content);
    const Section found = findSection(content, lines, section);

    if (found.header < 0) {
        QByteArray added = content;
        if (!added.isEmpty() && !added.endsWith('\n'))
            added += "\r\n";
        return added + '[' + Big5::fromUnicode(section) + "]\r\n" + key.toLatin1() + '=' +
               newValue + "\r\n";
    }

    QList<IniEntry> same;
    for (const IniEntry& entry : found.entries)
        if (entry.hasKey(key))
            same.append(entry);
    requireSingleEntry(same, section, key);

    QByteArray changed = content;
    if (!same.isEmpty()) {
        // The key keeps its spelling as the file has it.
        const Line& line = lines.at(same.first().line);
        changed.replace(line.begin, line.next - line.begin,
                        same.first().key + '=' + newValue + "\r\n");
        return changed;
    }
    const Line& last = lines.at(found.entries.isEmpty() ? found.header : found.entries.last().line);
    const bool lastEnded = content.at(last.next - 1) == '\n';
    changed.insert(last.next, (lastEnded ? QByteArray() : QByteArray("\r\n")) + key.toLatin1() +
                                  '=' + newValue + "\r\n");
    return changed;
}

void WriteIni(const QString& path, const QString& section, const QString& key,
              const QString& value) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // Held from the read to the rename: a second writer reads only the file the first one left,
    // so two keys written at once both land.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWait) && lock.error() == QLockFile::LockFailedError)
        throw Failure{kFileAccess,
                      QStringLiteral("設定檔正由另一個程式寫入，設定值未寫入: ") + path};
    const QByteArray content = loadSettingsFile(path);
    const QByteArray changed = withIniValue(content, section, key, value);
    if (changed == content)
        return; // the value is already there: the file is left alone
    if (!QFileInfo(folder).isWritable())
        throw Failure{kFileAccess,
                      QStringLiteral("設定檔所在的資料夾是唯讀的，設定值未寫入: ") + folder};
    if (!info.isWritable())
        throw Failure{kFileAccess, QStringLiteral("設定檔是唯讀的，設定值未寫入: ") + path};
    QSaveFile file(path);
    // Without the lock (no room for it) nothing is written. A full disk refuses the bytes only
    // when the buffer goes out: the flush tells, before the rename would put a short file in the
    // place of the whole one.
    if (!lock.isLocked() || !file.open(QIODevice::WriteOnly) ||
        file.write(changed) != changed.size() || !file.flush() || !file.commit())
        throw Failure{kFileAccess,
                      QStringLiteral("設定檔寫入失敗 (磁碟已滿或無法存取)，原檔未變: ") + path};
}
