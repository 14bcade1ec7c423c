/*
 * Opens the message catalogue, an Access or SQLite file told apart by its first 20 bytes, and
 * prepares a lookup by MsgID on its Msg table with the value as a bound parameter.
 * MessageCatalogue holds at most one of the two readers: open closes any earlier one first, and
 * prepareLookup must follow a successful open. SqliteFile registers a Qt SQL connection under a
 * random name, opens it read-only and reads the schema so that a bad file fails at open. InitMsgDB
 * opens the catalogue held for the whole run, as named by the settings file, and reports any
 * failure through the error log.
 */
#include "base/msgcatalogue.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/settings.h"
#include "base/utils.h"
#include "ports/dialogsport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdlib>
#include <optional>

namespace {

// The SQLite reader throws the same numbers as the Access reader, so callers need not tell the two
// apart.
constexpr int kUnrecognisedFile = AccessFile::kUnrecognisedFile;
constexpr int kNoSuchTable = AccessFile::kNoSuchTable;

// The lookup's command time-out; a SQLite reader also waits this long for a writer's lock.
constexpr int kLookupTimeoutMilliseconds = 5000;

const QString kMsgTable = QStringLiteral("Msg");
const QString kMsgKey = QStringLiteral("MsgID");

// A SQLite failure with the library's own error code, negative as every database failure is.
Failure sqliteFailure(const QString& what, const QSqlError& error) {
    bool numeric = false;
    // A native code "5" becomes -5; an empty, non-numeric or zero code gives kUnrecognisedFile
    // instead.
    const int native = error.nativeErrorCode().toInt(&numeric);
    return Failure{numeric && native != 0 ? -std::abs(native) : kUnrecognisedFile,
                   what + error.databaseText()};
}

MessageCatalogue::Kind kindOfHeader(const QByteArray& header) {
    // A SQLite file starts with this 16-byte text; Access keeps its signature at bytes 4 to 19,
    // which is why 20 bytes are read. A shorter file matches neither and is Unknown.
    if (header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return MessageCatalogue::Kind::Sqlite;
    const QByteArray signature = header.mid(4, 16);
    if (signature == QByteArrayLiteral("Standard Jet DB\0") ||
        signature == QByteArrayLiteral("Standard ACE DB\0"))
        return MessageCatalogue::Kind::Access;
    return MessageCatalogue::Kind::Unknown;
}

} // namespace

SqliteFile::SqliteFile()
    : connectionName(QUuid::createUuid().toString()) {}

SqliteFile::~SqliteFile() {
    close();
}

void SqliteFile::open(const QString& path) {
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        throw Failure{kUnrecognisedFile,
                      QStringLiteral("沒有 Qt 的 SQLite 驅動程式 (libqt6sql6-sqlite)")};
    // The failure is kept until the block ends so the db and schema handles are gone before close
    // calls removeDatabase on their connection.
    std::optional<Failure> refusal;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        // Read-only, and a wait of kLookupTimeoutMilliseconds for a writer's lock before reading
        // fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(kLookupTimeoutMilliseconds));
        // Opening reads nothing yet; reading the schema is what finds a file that is no
        // database, a damaged one, or one a writer holds.
        const QString what = QStringLiteral("無法開啟 SQLite 資料庫 %1: ").arg(path);
        QSqlQuery schema(db);
        if (!db.open())
            refusal = sqliteFailure(what, db.lastError());
        else if (!schema.exec(QStringLiteral("PRAGMA schema_version")))
            refusal = sqliteFailure(what, schema.lastError());
    }
    if (refusal) {
        close();
        throw *refusal;
    }
}

bool SqliteFile::isOpen() const {
    // The contains check makes this false both before open and after close, without asking Qt for
    // a name it never had.
    return QSqlDatabase::contains(connectionName) &&
           QSqlDatabase::database(connectionName, false).isOpen();
}

void SqliteFile::prepareLookup(const QString& table, const QString& keyColumn) {
    if (!isOpen())
        throw Failure{3704, QStringLiteral("SQLite 資料庫未開啟")};
    // The new query replaces the old one only once prepare has succeeded, so a failure leaves an
    // earlier lookup in place.
    auto query = std::make_unique<QSqlQuery>(QSqlDatabase::database(connectionName, false));
    // Table and column are written into the text; only the key value is a bound parameter.
    if (!query->prepare(QStringLiteral("Select * From %1 Where %2 = ?").arg(table, keyColumn)))
        throw sqliteFailure(
            QStringLiteral("資料表 %1 或其欄位 %2 無法查詢: ").arg(table, keyColumn),
            query->lastError());
    lookup = std::move(query);
}

bool SqliteFile::isLookupPrepared() const {
    return lookup != nullptr;
}

void SqliteFile::close() {
    // The prepared query goes first: a query still holding the connection would leave it in use
    // when removeDatabase runs.
    lookup.reset();
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

void MessageCatalogue::open(const QString& path) {
    close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{kUnrecognisedFile,
                      QStringLiteral("無法讀取訊息檔 %1: %2").arg(path, file.errorString())};
    // fileKind is set before the reader opens, so kindName names the kind even when that open
    // throws.
    fileKind = kindOfHeader(file.read(20));
    file.close();
    switch (fileKind) {
    case Kind::Access:
        access = std::make_unique<AccessFile>();
        access->open(path);
        break;
    case Kind::Sqlite:
        sqlite = std::make_unique<SqliteFile>();
        sqlite->open(path);
        break;
    case Kind::Unknown:
        throw Failure{kUnrecognisedFile,
                      QStringLiteral("訊息檔不是 Access 或 SQLite 資料庫: ") + path};
    }
}

QString MessageCatalogue::kindName() const {
    switch (fileKind) {
    case Kind::Access:
        return QStringLiteral("Access 資料庫");
    case Kind::Sqlite:
        return QStringLiteral("SQLite 資料庫");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("不是 Access 或 SQLite 資料庫");
}

void MessageCatalogue::prepareLookup() {
    // After open only one of the two readers exists, so checking access first decides nothing
    // between them.
    if (access)
        access->prepareLookup(kMsgTable, kMsgKey);
    else if (sqlite)
        sqlite->prepareLookup(kMsgTable, kMsgKey);
    else
        throw Failure{3704, QStringLiteral("訊息檔未開啟")};
}

bool MessageCatalogue::isLookupPrepared() const {
    return (access && access->isLookupPrepared()) || (sqlite && sqlite->isLookupPrepared());
}

void MessageCatalogue::close() {
    access.reset();
    sqlite.reset();
}

namespace {

// Held open for the whole run, and let go of while the application object goes away: Qt's list
// of database connections is gone by the time static objects are destroyed.
MessageCatalogue& heldCatalogue() {
    // Created once and never deleted; the post routine closes it while the application object is
    // being destroyed, when Qt's connection list still exists.
    static MessageCatalogue* held = [] {
        qAddPostRoutine([] { heldCatalogue().close(); });
        return new MessageCatalogue;
    }();
    return *held;
}

} // namespace

QString catalogueFile() {
    // The name comes from key IDMSG of section PARAM; the default's .MDB name does not fix the
    // kind, which the header decides.
    QString name = ReadIni(globals().IniFile, QStringLiteral("PARAM"), QStringLiteral("IDMSG"));
    if (name.isEmpty())
        name = QStringLiteral("IDMSG.MDB");
    return joinPath(globals().ProgramFolder, name);
}

bool InitMsgDB() {
    MessageCatalogue& catalogue = heldCatalogue();
    const QString path = catalogueFile();
    // A missing file gets only an information box and no error-log entry, unlike a file that fails
    // to open.
    if (!FileExists(path)) {
        dialogs().messageBox(QStringLiteral("Error Open MSGDB:") + path,
                             DialogsPort::Icon::Information, kProgramTitle);
        return false;
    }
    try {
        catalogue.open(path);
        // The lookup is prepared straight after open, so true means the catalogue is ready to be
        // searched.
        catalogue.prepareLookup();
        return true;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("InitMsgDB"), failure);
        return false;
    }
}
