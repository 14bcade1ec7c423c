/*
 * Checks a Big5 round trip: four Chinese characters at two bytes each plus two letters give 10
 * bytes, and they decode back unchanged.
 */
#include "base/big5.h"
#include <QTest>

class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void big5RoundTrip()
    {
        const QString text = QStringLiteral("歐恩票券AB");
        QCOMPARE(Big5::fromUnicode(text).size(), 10);
        QCOMPARE(Big5::toUnicode(Big5::fromUnicode(text)), text);
    }
};

QTEST_MAIN(SmokeTest)
#include "tst_smoke.moc"
