// Provider=SQLOLEDB strings from the settings file mapped to the system's SQL Server ODBC driver:
// FreeTDS on POSIX systems, Windows' own "SQL Server" driver there, which takes the port after
// the host's comma and needs no protocol version or character set named.
#include "db/connectionstring.h"

#include <QTest>

class SqlServerStringTest : public QObject {
    Q_OBJECT
private slots:
    void mapping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("posix");   // the ODBC string FreeTDS gets
        QTest::addColumn<QString>("windows"); // the one Windows' driver gets
        const QString tds = QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
        QTest::newRow("port after the host")
            << "Provider=SQLOLEDB.1;Data Source=POSSRV,1433;Initial Catalog=POS;User ID=sa;"
               "Password=\"p;w\""
            << "DRIVER={FreeTDS};SERVER=POSSRV;PORT=1433;DATABASE=POS;UID=sa;PWD={p;w};" + tds
            << "DRIVER={SQL Server};SERVER=POSSRV,1433;DATABASE=POS;UID=sa;PWD={p;w};";
        QTest::newRow("port apart")
            << "Provider=SQLOLEDB;Server=10.1.2.3;Port=1500;Database=POS;UID=pos;PWD=x"
            << "DRIVER={FreeTDS};SERVER=10.1.2.3;PORT=1500;DATABASE=POS;UID=pos;PWD=x;" + tds
            << "DRIVER={SQL Server};SERVER=10.1.2.3,1500;DATABASE=POS;UID=pos;PWD=x;";
        QTest::newRow("local, no password")
            << "Provider=SQLOLEDB;Server=(local);Database=POS;UID=sa"
            << "DRIVER={FreeTDS};SERVER=localhost;DATABASE=POS;UID=sa;PWD=;" + tds
            << "DRIVER={SQL Server};SERVER=localhost;DATABASE=POS;UID=sa;PWD=;";
        QTest::newRow("named instance")
            << "Provider=SQLOLEDB;Data Source=tcp:SRV\\SQLEXPRESS;User ID=pos;Password=x"
            << "DRIVER={FreeTDS};SERVER=SRV\\SQLEXPRESS;UID=pos;PWD=x;" + tds
            << "DRIVER={SQL Server};SERVER=SRV\\SQLEXPRESS;UID=pos;PWD=x;";
    }
    void mapping() {
        QFETCH(QString, text);
#ifdef Q_OS_WIN
        QFETCH(QString, windows);
        const QString expected = windows;
#else
        QFETCH(QString, posix);
        const QString expected = posix;
#endif
        const DriverSettings settings = mapConnectionString(text, 10);
        QCOMPARE(settings.driver, QStringLiteral("QODBC"));
        QCOMPARE(settings.databaseName, expected);
        QCOMPARE(settings.options, QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
        QCOMPARE(settings.provider, splitConnectionString(text).first().value);
    }
};

QTEST_GUILESS_MAIN(SqlServerStringTest)
#include "tst_sqlserverstring.moc"
