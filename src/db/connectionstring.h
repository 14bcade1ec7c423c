#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// How an ADO-style connection string (Provider=...;Data Source=...;...) reaches a Qt driver.
struct DriverSettings {
    QString provider; // as the string names it
    QString driver;   // QSQLITE, QPSQL, QODBC
    QString databaseName;
    QString hostName;
    int port = 0;
    QString userName;
    QString password;
    QString options;
    std::function<void(QSqlDatabase&)> afterOpen = [](QSqlDatabase&) {};
};

// Throws Failure when the provider is unknown or its driver is not installed.
DriverSettings mapConnectionString(const QString& connectionString, int connectTimeoutSeconds);
