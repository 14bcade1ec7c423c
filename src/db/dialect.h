#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The kinds of database a connection can reach. Other is a provider the program does not
// know; it is spoken to as SQL Server is.
enum class DatabaseKind { SqlServer, PostgreSql, Sqlite, Access, Oracle, Other };

// Everything the program writes differently for one kind of database than for another, so that
// the statements elsewhere say what they do, not which server they do it on. A connection
// derives its dialect once, when it opens (Connection::dialect()).
//
// Access and Oracle have no dialect of their own: they get SQL Server's table and indexes, the
// separate question for a new key and no transactions or lock bounds, as they always have.
class Dialect {
public:
    explicit Dialect(DatabaseKind kind = DatabaseKind::Other)
        : databaseKind(kind) {}

    // The kind of a connection by its provider's name and its connection string, first match
    // wins: "PostgreSQL" in the string after its first character; then the provider's first
    // seven letters SQLOLED, MSDAORA, MSDASQL (the ODBC bridge: how the suite reaches
    // PostgreSQL), MICROSO, POSTGRE; a provider beginning SQLITE; else Other.
    static Dialect of(const QString& provider, const QString& connectionString);

    DatabaseKind kind() const { return databaseKind; }
    // The kind as the program has always named it (DBType): MS_SQL, PG_SQL, SQLITE, ACCESS,
    // ORACLE, SQL_DB.
    QString name() const;
    // The SQL text of the server's current time (DBNow) and the date quote (DateQuote).
    QString now() const;
    QString dateQuote() const;

    // The statements that bound a session's lock waits and statement time, where the kind lets
    // a session say so: none elsewhere.
    QStringList sessionLimitStatements() const;

    // A column of a table to create. The key is an integer the database numbers itself.
    struct Column {
        enum class Type { Key, Date, Text, Money };
        QString name;
        Type type;
        int length = 0; // of a text column
    };
    // The table's create statement; `keyName` names the key's constraint. SQLite holds a text
    // column to its length by a check, as a server holds it by its type.
    QString createTableSql(const QString& table, const QString& keyName,
                           const QList<Column>& columns) const;
    // The table as an index statement names it: SQL Server's names carry the owner.
    QString indexedTable(const QString& table) const;
    // Whether an index may be made on an expression (SQLite, PostgreSQL); SQL Server could only
    // through a computed column, which changes the table.
    bool indexesExpressions() const;
    // The query whose first field lists the names of a table's indexes; empty where the program
    // knows no catalogue of the kind.
    QString indexCatalogueSql(const QString& table) const;

    // How an insert gives back the key the database chose for its row. Fetched within the
    // insert, it is the number of this very row (never one a trigger made), and a failure
    // cannot leave a stored row reported as lost. SQL Server refuses a plain OUTPUT clause on a
    // table with an enabled trigger: the insert and SCOPE_IDENTITY(), the identity this very
    // statement gave in this scope whatever a trigger inserts elsewhere, go as one batch, counts
    // switched off so the number is the batch's first answer. SQLite runs a RETURNING clause
    // as a trigger, which makes every insert keep a journal of the pages it changes: there the
    // key is the row id, and the row id the insert reports of itself costs nothing. Access and
    // Oracle keep the separate question they have always been sent.
    struct KeyedInsert {
        QString before;     // sent ahead of the insert, in its batch
        QString after;      // sent after it, in its batch; its answer is the key
        QString keyQuery;   // where nothing goes in the batch: asked after the insert
        bool rowId = false; // the key is the row id the insert reports (Connection::insertRowId)
    };
    KeyedInsert keyedInsert(const QString& keyColumn) const;

    // A write that other writers wait for: begun by taking the lock named `lockName`, waiting
    // for it at most `waitMilliseconds` where the kind cannot take the session's bound. None
    // where the kind has no transactions the program uses (Access, Oracle): statements stand
    // alone there.
    bool locksWrites() const;
    QStringList lockedBeginStatements(const QString& lockName, int waitMilliseconds) const;
    // Whether one failing statement aborts the whole transaction (PostgreSQL), so that each
    // stands behind a savepoint of its own (Connection::beginStatementSavepoints()).
    bool abortsTransactionOnFailure() const;
    QString commitSql() const;
    QString rollbackSql() const;

private:
    bool speaksSqlServer() const; // SQL Server, or a provider spoken to as SQL Server
    bool hasOwnTable() const;     // SQLite and PostgreSQL; the others take SQL Server's

    DatabaseKind databaseKind;
};
