// Code page 950 at the file boundaries: known byte forms, '?' for characters without a Big5
// form, and undecodable bytes that never stop a conversion.
#include "base/big5.h"

#include <QTest>

class Big5Test : public QObject {
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
};

void Big5Test::encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // ASCII passes through byte for byte, CR LF included.
    QTest::newRow("ASCII") << "AB 1\r\n" << QByteArray("AB 1\r\n");
    QTest::newRow("Chinese") << QStringLiteral("歐恩") << QByteArray::fromHex("bcdaaea6");
    QTest::newRow("mixed") << QStringLiteral("記錄A") << QByteArray::fromHex("b04fbffd41");
    // One '?' per character: the emoji's surrogate pair gives a single '?', not two.
    QTest::newRow("no Big5 form") << QStringLiteral("A😀B\u00e9") << QByteArray("A?B?");
    QTest::newRow("empty") << QString() << QByteArray();
}

void Big5Test::encode() {
    QFETCH(QString, text);
    QTEST(Big5::fromUnicode(text), "bytes");
}

void Big5Test::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese") << QByteArray::fromHex("bcdaaea6") << QStringLiteral("歐恩");
    // A lead byte cut off at the end is dropped, not replaced.
    QTest::newRow("half character at the end")
        << QByteArray::fromHex("41bcdaae") << QStringLiteral("A歐");
    QTest::newRow("user-defined lead byte 81 at the end")
        << QByteArray::fromHex("4181") << QStringLiteral("A");
    QTest::newRow("user-defined lead byte FE at the end")
        << QByteArray::fromHex("41fe") << QStringLiteral("A");
    // FF is not a lead byte, so it becomes U+FFFD.
    QTest::newRow("byte FF at the end") << QByteArray::fromHex("41ff") << QStringLiteral("A\ufffd");
    QTest::newRow("invalid byte in the middle")
        << QByteArray::fromHex("41ff42") << QStringLiteral("A\ufffdB");
    // The NUL is kept, so the decoded text has three characters.
    QTest::newRow("NUL kept") << QByteArray("A\0B", 3) << QString::fromUtf16(u"A\0B", 3);
}

void Big5Test::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Big5::toUnicode(bytes), text);
    // The reverse check only runs when decoding lost nothing: no replacement character and the
    // same byte length. "A歐" encodes to fewer than the four input bytes, so that row skips it.
    if (!text.contains(QChar(0xFFFD)) && Big5::fromUnicode(text).size() == bytes.size())
        QCOMPARE(Big5::fromUnicode(text), bytes);
}

QTEST_MAIN(Big5Test)
#include "tst_big5.moc"
