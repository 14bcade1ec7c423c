#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// The database client standing in for ADO: one connection opened by an ADO-style connection
// string, SQL text in, a result set or a count of affected rows out. Every failure throws
// Failure (base/failure.h) with a negative number and the driver's message.

// The rows a query returned, read forward like an ADO recordset. The rows are fetched when the
// statement runs, so a result set stays valid whatever is sent on the connection afterwards.
class ResultSet {
public:
    ResultSet() = default; // a closed result set

    bool isOpen() const;
    void close();
    bool eof() const; // no current record (also true when closed)
    void moveNext();
    int recordCount() const;

    int fieldCount() const;
    QString fieldName(int field) const;
    int fieldType(int field) const; // QMetaType id of the field
    // The value of the current record; throws Failure when there is none or no such field.
    QVariant value(int field) const;
    QVariant value(const QString& fieldName) const;
    // The position of a field by its name, any letter case; throws Failure when there is none.
    int fieldIndex(const QString& fieldName) const;

    // Filled by the connection.
    struct Data {
        QVector<QString> names;
        QVector<int> types;
        QVector<QVariant> values; // the records one after another, a value per field each
        int records = 0;
    };
    explicit ResultSet(std::shared_ptr<const Data> data);

private:
    std::shared_ptr<const Data> data;
    int position = 0;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Whether a SQLite Data Source that does not exist may be created. Only the demo seeder
    // makes new databases; everywhere else a missing file is a failed open.
    enum class FileCreation { ExistingOnly, CreateSqliteFile };

    // Opens by an ADO-style connection string (Provider=...;Data Source=...;...), replacing
    // whatever was open. Throws Failure when the provider is unknown, its driver is missing,
    // the SQLite file is missing (unless it may be created), the database refuses, or a
    // PostgreSQL server will not read text literals the standard way (a backslash as itself).
    void open(const QString& connectionString, int connectTimeoutSeconds = 10,
              FileCreation creation = FileCreation::ExistingOnly);
    void close();
    bool isOpen() const;

    // As the open connection reports them: the provider named in the string, and the string
    // without its password parts (ADO does not keep a password it has used).
    QString provider() const;
    QString connectionString() const;

    ResultSet query(const QString& sql); // a statement that returns rows
    int execute(const QString& sql);     // a statement that changes rows: rows affected

    // Called with the text of every statement before it is sent (tests compare the texts).
    void setStatementObserver(std::function<void(const QString&)> observer);

    QSqlDatabase database() const;

private:
    QString connectionName;
    QString providerName;
    QString adoString;
    std::function<void(const QString&)> observer;
};

// The one shared connection of the program.
Connection& gCNT();
