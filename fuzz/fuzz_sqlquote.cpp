// SQL text literals made of outside values, sent to a real SQLite database: the literal is one
// value, never more SQL, and it comes back as the value with its end blanks trimmed. Stored and
// compared in a WHERE clause it finds exactly its own row.
#include "base/failure.h"
#include "base/literals.h"
#include "db/dbclient.h"
#include "fuzzing.h"

#include <QTemporaryDir>

namespace {

QString trimmedBlanks(QString text) {
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Opened once for the run and never closed: the process ends without tearing Qt SQL down.
Connection& database() {
    static QTemporaryDir folder;
    static Connection* connection = nullptr;
    if (!connection) {
        connection = new Connection;
        connection->open(QStringLiteral("Provider=SQLite;Data Source=") +
                             folder.filePath(QStringLiteral("quote.db")),
                         10, Connection::Purpose::CreateSqliteFile);
        connection->execute(QStringLiteral("CREATE TABLE quoted (n INTEGER, v TEXT)"));
    }
    return *connection;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const QString value = fuzzing::text(std::string(reinterpret_cast<const char*>(bytes), size));
    // The database keeps no NUL in a text; the literal leaves it out. SQLite reads the two
    // non-characters U+FFFE and U+FFFF as U+FFFD, whatever the statement.
    QString expected = trimmedBlanks(QString(value).remove(QChar(0)));
    expected.replace(QChar(0xFFFE), QChar::ReplacementCharacter)
        .replace(QChar(0xFFFF), QChar::ReplacementCharacter);
    const QString literal = SQLQuote(value);
    try {
        Connection& db = database();
        ResultSet selected = db.query(QStringLiteral("SELECT ") + literal);
        fuzzing::check(selected.fieldCount() == 1 && selected.recordCount() == 1,
                       "the literal is one value", value);
        const QString read = selected.value(0).toString();
        fuzzing::check(read == expected, "the literal reads back as the value",
                       value + " -> " + read);

        db.execute(QStringLiteral("DELETE FROM quoted"));
        db.execute(QStringLiteral("INSERT INTO quoted (n, v) VALUES (1, ") + literal +
                   QStringLiteral(")"));
        db.execute(QStringLiteral("INSERT INTO quoted (n, v) VALUES (2, 'other')"));
        ResultSet found = db.query(QStringLiteral("SELECT n FROM quoted WHERE v = ") + literal);
        fuzzing::check(found.recordCount() == (expected == QLatin1String("other") ? 2 : 1),
                       "the literal finds exactly its row", value);
    } catch (const Failure& failure) {
        fuzzing::check(false, "a quoted literal is accepted", value + " -> " + failure.message);
    }
    return 0;
}
