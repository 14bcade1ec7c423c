#pragma once

#include "db/dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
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

// The text of a field's value; a null value (SQL NULL) is empty.
inline QString fieldText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// One row of an answer while the driver fetches it (Connection::eachRow).
class FetchedRow {
public:
    QVariant value(int field) const { return query.value(field); }
    // The position of a field by its name, any letter case; throws Failure when there is none.
    int fieldIndex(const QString& fieldName) const;

private:
    friend class Connection;
    explicit FetchedRow(const QSqlQuery& query)
        : query(query) {}
    const QSqlQuery& query;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // What a connection is opened for. Only the demo seeder makes new databases; everywhere
    // else a SQLite Data Source that does not exist is a failed open. A check looks and changes
    // nothing: a SQLite file keeps the journal mode it has.
    enum class Purpose { Work, CheckOnly, CreateSqliteFile };

    // How long a statement waits for a lock another connection holds, and how long any one
    // statement may run, where the database kind lets a session say so. Past either the
    // statement fails with a Failure that names the wait. Long enough for another
    // workstation's read of a busy day to end, and for a day of 100,000 vouchers to be listed.
    static constexpr int kLockWaitSeconds = 60;
    static constexpr int kStatementSeconds = 300;

    // Opens by an ADO-style connection string (Provider=...;Data Source=...;...), replacing
    // whatever was open, and bounds its waits. Throws Failure when the provider is unknown, its
    // driver is missing, the SQLite file is missing (unless it may be created), the database
    // refuses, or a PostgreSQL server will not read text literals the standard way (a backslash
    // as itself).
    void open(const QString& connectionString, int connectTimeoutSeconds = 10,
              Purpose purpose = Purpose::Work);
    void close();
    bool isOpen() const;

    // As the open connection reports them: the provider named in the string, and the string
    // without its password parts (ADO does not keep a password it has used).
    QString provider() const;
    QString connectionString() const;
    // The kind of database, known from the provider and connection string when it opened; Other
    // while closed.
    const Dialect& dialect() const { return kind; }

    ResultSet query(const QString& sql); // a statement that returns rows
    int execute(const QString& sql);     // a statement that changes rows: rows affected
    // An insert of one row into a table keyed by SQLite's row id: the id the row was given, as
    // the database reports it for this very statement. Throws Failure as execute() does.
    qint64 insertRowId(const QString& sql);
    // A statement that returns rows, each handed to `take` as the driver fetches it: nothing of
    // the answer is held but what `take` keeps. Throws Failure as query() does.
    void eachRow(const QString& sql, const std::function<void(const FetchedRow&)>& take);

    // Inside a transaction on PostgreSQL one failing statement aborts the whole transaction, and
    // its COMMIT then quietly rolls everything back. Between these two calls every statement
    // is sent behind a savepoint of its own, in the same round trip, and a statement that fails
    // is rolled back to it: the failure undoes that statement alone and the transaction stays
    // usable. Only for a transaction begun on a PostgreSQL connection; elsewhere a failing
    // statement undoes nothing but itself anyway.
    void beginStatementSavepoints(); // throws Failure
    // Throws Failure when the transaction can no longer commit what it did.
    void endStatementSavepoints();
    // Before the transaction is rolled back as a whole: nothing is sent.
    void abandonStatementSavepoints() { savepointEach = false; }

    // Called with the text of every statement before it is sent (tests compare the texts); a
    // savepoint sent in the same round trip is not part of it.
    void setStatementObserver(std::function<void(const QString&)> observer);

    QSqlDatabase database() const;

private:
    QSqlQuery send(const QString& sql, bool forwardOnly);

    QString connectionName;
    QString providerName;
    QString adoString;
    Dialect kind;
    std::function<void(const QString&)> observer;
    bool savepointEach = false;
};

// The one shared connection of the program.
Connection& sharedConnection(); // gCNT
