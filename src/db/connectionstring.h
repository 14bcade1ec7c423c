#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// How an ADO-style connection string (Provider=...;Data Source=...;...) reaches a Qt driver:
//   SQLOLEDB                  QODBC with the FreeTDS driver (server, port, catalogue, user,
//   password) MSDASQL                   QODBC with the rest of the string PostgreSQL..., PGNP QPSQL
//   SQLite                    QSQLITE; a relative Data Source is taken from the program's folder
//   Microsoft.Jet.OLEDB.4.0   QODBC with the mdbtools driver (read-only Access files)
//   MSDAORA                   QODBC with an installed Oracle driver
struct DriverSettings {
    QString provider;     // as the string names it
    QString driver;       // QSQLITE, QPSQL, QODBC
    QString databaseName; // file, database, or the whole ODBC connection string
    QString hostName;
    int port = 0;
    QString userName;
    QString password;
    QString options;
};

// The key=value parts of a connection string, in order. Values may be enclosed in double or
// single quotes (a doubled quote inside stands for one) or, as ODBC writes them, in braces.
// Throws Failure for a part without "=" or an unclosed quote.
struct ConnectionPart {
    QString key;
    QString value;
};
QList<ConnectionPart> splitConnectionString(const QString& connectionString);

// A value as a part of a connection string: in double quotes (inner ones doubled) when it holds
// a separator or a quote, or begins or ends with a blank; otherwise as it is.
QString connectionStringValue(const QString& value);

// The string without its secret parts (isSecretKey), as an open ADO connection reports it back.
// Boxes and logs show a connection string through maskSecrets (base/secrets.h).
QString withoutPassword(const QString& connectionString);

// Throws Failure when the string is malformed, the provider unknown or its driver not installed;
// the message names what is missing.
DriverSettings mapConnectionString(const QString& connectionString, int connectTimeoutSeconds);

// The ODBC drivers registered with the driver manager (odbcinst.ini; on Windows the
// registry), by the system's part of the platform layer.
QStringList installedOdbcDrivers();

// The ODBC driver that serves Provider=SQLOLEDB on this system, also by the platform layer:
// FreeTDS on POSIX systems, Windows' own "SQL Server" driver there.
struct SqlServerDriver {
    QString name;
    QString package;         // where it comes from, for the message when it is missing
    bool portApart;          // PORT=n (FreeTDS), or SERVER=host,n as Windows' driver takes it
    QString extraAttributes; // what the driver needs besides the server and the login
};
SqlServerDriver sqlServerDriver();
