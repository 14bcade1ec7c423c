#include "db/dbclient.h"

#include "base/failure.h"
#include "db/connectionstring.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <optional>

namespace {

// The savepoint each statement stands behind while a transaction asks for it.
const QString kStepSavepoint = QStringLiteral("rozav_step");

// Whether a failure ended a wait: a lock not had within its time-out, or a statement stopped by
// the statement time-out. PostgreSQL gives the condition's code, SQLite its result code (busy,
// locked), SQL Server its error number or ODBC's time-out state.
bool endedAWait(const QSqlError& error) {
    static const QStringList waits = {QStringLiteral("55P03"), QStringLiteral("57014"),
                                      QStringLiteral("1222"), QStringLiteral("HYT00")};
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("5") || code == QLatin1String("6"))
        return true;
    for (const QString& wait : waits)
        if (code.contains(wait))
            return true;
    return false;
}

Failure databaseFailure(const QSqlError& error, const QString& sql = {}) {
    bool numeric = false;
    const int native = error.nativeErrorCode().toInt(&numeric);
    // Database failures carry negative numbers.
    const int number = numeric && native != 0 ? -std::abs(native) : -2147217900;
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("database error");
    // A wait that ran out says what waited, so the entry tells which work another program held up.
    if (!sql.isEmpty() && endedAWait(error))
        text = QStringLiteral(
                   "等候資料庫逾時 (鎖定最多等候 %1 秒，每個指令最多 %2 秒)，未完成的指令: %3 (%4)")
                   .arg(Connection::kLockWaitSeconds)
                   .arg(Connection::kStatementSeconds)
                   .arg(sql.simplified().left(80), text);
    return Failure{number, text};
}

// Every statement stands alone, so each one is a commit of its own. With the write-ahead log
// and synchronous=NORMAL a commit is an append to the log with no wait for the disk; a committed
// row still survives a crash of the program (only a power loss can take the last commits).
// Where the file cannot take a log (read-only media) it stays as it was.
void useWriteAheadLog(const QSqlDatabase& db) {
    QSqlQuery pragma(db);
    if (pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && pragma.next() &&
        pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

// A kind that does not take a bound (an older server) keeps its own waits; the connection still
// serves.
void limitWaits(const QSqlDatabase& db, const Dialect& dialect) {
    QSqlQuery setting(db);
    for (const QString& sql : dialect.sessionLimitStatements())
        setting.exec(sql);
}

// Every literal this program sends is built by doubling apostrophes (base/literals.h). A
// PostgreSQL server with standard_conforming_strings off reads a backslash inside '...' as an
// escape, so a menu item name ending in a backslash would end the literal early and the rest of
// the name would become SQL. The session is set to the standard reading; a server that will not
// take it is refused rather than used with literals it reads differently.
bool readsStandardStrings(const QSqlDatabase& db) {
    QSqlQuery setting(db);
    setting.exec(QStringLiteral("SET standard_conforming_strings = on"));
    return setting.exec(QStringLiteral("SHOW standard_conforming_strings")) && setting.next() &&
           setting.value(0).toString() == QLatin1String("on");
}

// SQLite creates any file it is asked to open. A Data Source naming a file that is not there
// (a typing error, a share not mounted) would give an empty database that fails at every
// table, or worse, takes new rows apart from the real ones; it is a failed open instead.
void requireExistingFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw Failure{-2147467259, QStringLiteral("找不到資料庫檔案: ") + path};
}

} // namespace

ResultSet::ResultSet(std::shared_ptr<const Data> rows)
    : data(std::move(rows)) {}

bool ResultSet::isOpen() const {
    return data != nullptr;
}
void ResultSet::close() {
    data.reset();
}
bool ResultSet::eof() const {
    return !data || position >= data->records;
}
void ResultSet::moveNext() {
    if (!eof())
        ++position;
}
int ResultSet::recordCount() const {
    return data ? data->records : 0;
}
int ResultSet::fieldCount() const {
    return data ? int(data->names.size()) : 0;
}

QString ResultSet::fieldName(int field) const {
    if (field < 0 || field >= fieldCount())
        throw Failure{3265, QStringLiteral("找不到欄位 %1").arg(field)};
    return data->names[field];
}

int ResultSet::fieldType(int field) const {
    if (field < 0 || field >= fieldCount())
        throw Failure{3265, QStringLiteral("找不到欄位 %1").arg(field)};
    return data->types[field];
}

QVariant ResultSet::value(int field) const {
    if (eof())
        throw Failure{3021, QStringLiteral("目前沒有記錄 (BOF 或 EOF)")};
    if (field < 0 || field >= fieldCount())
        throw Failure{3265, QStringLiteral("找不到欄位 %1").arg(field)};
    return data->values[qsizetype(position) * data->names.size() + field];
}

QVariant ResultSet::value(const QString& name) const {
    return value(fieldIndex(name));
}

int ResultSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (data->names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw Failure{3265, QStringLiteral("找不到欄位 ") + name};
}

Connection::Connection()
    : connectionName(QUuid::createUuid().toString()) {}

Connection::~Connection() {
    close();
}

void Connection::open(const QString& connectionString, int connectTimeoutSeconds, Purpose purpose) {
    close();
    adoString = connectionString;
    const DriverSettings settings = mapConnectionString(connectionString, connectTimeoutSeconds);
    providerName = settings.provider;
    const bool sqlite = settings.driver == QLatin1String("QSQLITE");
    if (sqlite && purpose != Purpose::CreateSqliteFile)
        requireExistingFile(settings.databaseName);
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, connectionName);
    db.setDatabaseName(settings.databaseName);
    db.setHostName(settings.hostName);
    if (settings.port > 0)
        db.setPort(settings.port);
    db.setUserName(settings.userName);
    db.setPassword(settings.password);
    db.setConnectOptions(settings.options);
    std::optional<Failure> refusal;
    if (!db.open())
        refusal = databaseFailure(db.lastError());
    else if (db.driver()->dbmsType() == QSqlDriver::PostgreSQL && !readsStandardStrings(db))
        refusal = Failure{-2147217887, QStringLiteral("資料庫伺服器不接受 "
                                                      "standard_conforming_strings = on, "
                                                      "文字中的反斜線會被誤讀, 拒絕連線")};
    if (refusal) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw *refusal;
    }
    if (sqlite && purpose != Purpose::CheckOnly)
        useWriteAheadLog(db);
    kind = Dialect::of(providerName, withoutPassword(connectionString));
    limitWaits(db, kind);
}

void Connection::close() {
    savepointEach = false;
    kind = Dialect();
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool Connection::isOpen() const {
    return QSqlDatabase::contains(connectionName) &&
           QSqlDatabase::database(connectionName, false).isOpen();
}

QString Connection::provider() const {
    return isOpen() ? providerName : QString();
}
// As ADO reports it after the open: without the password.
QString Connection::connectionString() const {
    return isOpen() ? withoutPassword(adoString) : QString();
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(connectionName, false);
}

void Connection::setStatementObserver(std::function<void(const QString&)> newObserver) {
    observer = std::move(newObserver);
}

// While each statement stands behind a savepoint, the savepoint of the statement before is
// released and a new one set in the same round trip, before the statement itself: PostgreSQL
// runs the three in order and stops at the first that fails. Their answers come one after
// another, the statement's own third, and only to a query that is not forward-only.
QSqlQuery Connection::send(const QString& sql, bool forwardOnly) {
    if (observer)
        observer(sql);
    if (!isOpen())
        throw Failure{-2147217843, QStringLiteral("連線未開啟")};
    QSqlQuery query(database());
    query.setForwardOnly(forwardOnly && !savepointEach);
    const QString text =
        savepointEach
            ? QStringLiteral("RELEASE SAVEPOINT %1; SAVEPOINT %1; ").arg(kStepSavepoint) + sql
            : sql;
    bool answered = query.exec(text);
    for (int savepointAnswer = 0; answered && savepointEach && savepointAnswer < 2;
         ++savepointAnswer)
        answered = query.nextResult();
    if (answered)
        return query;
    const Failure failure = databaseFailure(query.lastError(), sql);
    if (savepointEach) {
        // Undoes the failed statement alone. Should this fail too, the connection is gone, and
        // the transaction with it: the commit that ends it says so.
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kStepSavepoint);
    }
    throw failure;
}

ResultSet Connection::query(const QString& sql) {
    QSqlQuery query = send(sql, true);
    auto data = std::make_shared<ResultSet::Data>();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        data->names << record.fieldName(i);
        data->types << record.field(i).metaType().id();
    }
    // One block for all values: a listing of a busy day holds a hundred thousand records.
    while (query.next()) {
        for (int i = 0; i < record.count(); ++i)
            data->values.append(query.value(i));
        ++data->records;
    }
    if (query.lastError().isValid())
        throw databaseFailure(query.lastError(), sql);
    return ResultSet(std::move(data));
}

void Connection::eachRow(const QString& sql, const std::function<void(const FetchedRow&)>& take) {
    QSqlQuery query = send(sql, true);
    const FetchedRow row(query);
    while (query.next())
        take(row);
    if (query.lastError().isValid())
        throw databaseFailure(query.lastError(), sql);
}

int FetchedRow::fieldIndex(const QString& fieldName) const {
    const int field = query.record().indexOf(fieldName);
    if (field < 0)
        throw Failure{3265, QStringLiteral("找不到欄位 ") + fieldName};
    return field;
}

int Connection::execute(const QString& sql) {
    return send(sql, false).numRowsAffected();
}

qint64 Connection::insertRowId(const QString& sql) {
    const QVariant id = send(sql, false).lastInsertId();
    bool ok = false;
    const qint64 rowId = id.toLongLong(&ok);
    if (!ok)
        throw Failure{-2147217900, QStringLiteral("資料庫未傳回新記錄的序號: ") + sql.left(80)};
    return rowId;
}

void Connection::beginStatementSavepoints() {
    execute(QStringLiteral("SAVEPOINT ") + kStepSavepoint);
    savepointEach = true;
}

void Connection::endStatementSavepoints() {
    savepointEach = false;
    // Refused while the transaction is aborted: a commit after it would quietly roll back.
    execute(QStringLiteral("RELEASE SAVEPOINT ") + kStepSavepoint);
}

// Kept for the whole run and closed while the application object goes away: Qt's list of
// database connections is gone by the time static objects are destroyed.
Connection& sharedConnection() {
    static Connection* shared = [] {
        qAddPostRoutine([] { sharedConnection().close(); });
        return new Connection;
    }();
    return *shared;
}
