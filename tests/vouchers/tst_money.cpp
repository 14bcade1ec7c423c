// Amounts as the voucher table keeps them, in the ordinary range: how a text and a database value
// become an amount, how an amount is written back, and sums that stay exact where a double drifts.
// The limits of the range are tested with the other voucher values (tst_vouchervalues).
#include "vouchers/money.h"

#include <QTest>

class MoneyTest : public QObject {
    Q_OBJECT
private slots:
    // A text the cashier or the database gives, and the text the grid and the statements show.
    void textsReadAndWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "12"
                               << "12";
        QTest::newRow("negative") << "-500"
                                  << "-500";
        QTest::newRow("plus sign") << "+3.5"
                                   << "3.5";
        QTest::newRow("blanks around") << " 0.1250 "
                                       << "0.125";
        QTest::newRow("trailing zeros") << "100.5000"
                                        << "100.5";
        QTest::newRow("point without decimals") << "7."
                                                << "7";
        QTest::newRow("decimals without whole") << ".25"
                                                << "0.25";
        QTest::newRow("negative below one") << "-0.5"
                                            << "-0.5";
        QTest::newRow("zero") << "0.0000"
                              << "0";
        QTest::newRow("fifth decimal rounds up") << "1.00005"
                                                 << "1.0001";
        QTest::newRow("fifth decimal rounds down") << "1.00004"
                                                   << "1";
        QTest::newRow("half away from zero") << "-2.12345"
                                             << "-2.1235";
        QTest::newRow("later decimals ignored") << "1.000049999"
                                                << "1";
        QTest::newRow("rounding carries") << "9.99995"
                                          << "10";
    }
    void textsReadAndWritten() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const std::optional<Money> amount = Money::parse(text);
        QVERIFY(amount);
        QCOMPARE(amount->toString(), shown);
        QCOMPARE(Money::parse(shown), amount); // what is shown reads back as the same amount
    }

    void textsThatAreNoAmount_data() {
        QTest::addColumn<QString>("text");
        for (const char* text :
             {"", " ", "-", ".", "1.2.3", "1,000", "12a", "1e3", "--1", "$5", "１２"})
            QTest::addRow("\"%s\"", text) << QString::fromUtf8(text);
    }
    void textsThatAreNoAmount() {
        QFETCH(QString, text);
        QVERIFY(!Money::parse(text));
    }

    void databaseValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown"); // empty: no amount
        QTest::newRow("int") << QVariant(150) << "150";
        QTest::newRow("long long") << QVariant(qint64(-42)) << "-42";
        QTest::newRow("double rounded") << QVariant(100.12345) << "100.1235";
        QTest::newRow("double beyond the last decimal") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("decimal text") << QVariant("1234.5600") << "1234.56";
        QTest::newRow("text with exponent") << QVariant("1.5E2") << "150";
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << "";
        QTest::newRow("no number") << QVariant("abc") << "";
    }
    void databaseValues() {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        const std::optional<Money> amount = Money::fromDatabase(value);
        QCOMPARE(amount.has_value(), !shown.isEmpty());
        if (amount)
            QCOMPARE(amount->toString(), shown);
    }

    // A tenth added ten thousand times is a thousand exactly; in doubles it is not.
    void sumsAreExact() {
        const Money tenth = *Money::parse(QStringLiteral("0.1"));
        Money sum;
        double drifting = 0;
        for (int i = 0; i < 10000; ++i) {
            sum += tenth;
            drifting += 0.1;
        }
        QCOMPARE(sum, Money::fromWhole(1000));
        QVERIFY(drifting != 1000.0);
        QCOMPARE((sum - Money::fromWhole(1000)).toString(), QStringLiteral("0"));
        QCOMPARE((-tenth).toString(), QStringLiteral("-0.1"));
        QVERIFY(-tenth < Money());
    }
};

QTEST_GUILESS_MAIN(MoneyTest)
#include "tst_money.moc"
