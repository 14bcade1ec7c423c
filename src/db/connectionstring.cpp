/*
 * Turns an ADO-style connection string into DriverSettings for a Qt SQL driver.
 * splitConnectionString parses the string into key and value parts, Parts holds them for lookup,
 * and mapConnectionString picks a builder by the Provider prefix. Each builder first checks that
 * the Qt driver and any ODBC driver it needs are installed, throwing a Failure otherwise, then
 * copies server, database, login and time-out into the settings. connectionStringValue and
 * withoutPassword work the other way: one quotes a value to append, the other drops secret parts.
 */
#include "db/connectionstring.h"

#include "base/failure.h"
#include "base/globals.h"
#include "base/secrets.h"

#include <QDir>
#include <QFileInfo>

namespace {

// ADO's "provider cannot be found" and "bad connection string" errors.
constexpr int kProviderNotFound = -2146824582;
constexpr int kBadConnectionString = -2147217805;

// Every missing driver and unknown provider is reported under this one ADO number, with the text
// saying which.
Failure missing(const QString& what) {
    return Failure{kProviderNotFound, what};
}

// Keys compared as ADO and ODBC compare them: case and surrounding blanks do not matter.
class Parts {
public:
    explicit Parts(const QString& connectionString)
        : parts(splitConnectionString(connectionString)) {}

    // The list's order decides, not the string's: with kServerKeys, "Server=a;Data Source=b" gives
    // b. Among parts with the same key the first wins. No match gives a null QString, which
    // callers treat like an empty value.
    QString value(std::initializer_list<const char*> names) const {
        for (const char* name : names)
            for (const ConnectionPart& part : parts)
                if (part.key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return part.value;
        return QString();
    }
    bool isOneOf(const ConnectionPart& part, std::initializer_list<const char*> names) const {
        for (const char* name : names)
            if (part.key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    const QList<ConnectionPart> parts;
};

const std::initializer_list<const char*> kServerKeys = {"Data Source", "Server",          "Address",
                                                        "Addr",        "Network Address", "Host"};
const std::initializer_list<const char*> kDatabaseKeys = {"Initial Catalog", "Database",
                                                          "Location"};
const std::initializer_list<const char*> kUserKeys = {"User ID", "UID", "User", "User Name"};
const std::initializer_list<const char*> kPasswordKeys = {"Password", "PWD"};

// An ODBC attribute value; braces keep separators inside it from ending the attribute.
QString odbcValue(const QString& value) {
    // Plain values go as they are. "a;b" becomes "{a;b}" and "x}y" becomes "{x}}y}", a doubled
    // brace standing for one.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
        !value.contains(QLatin1Char('}')) && value.trimmed() == value)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

// Driver names go in braces whatever they hold, as the ODBC documentation writes them.
QString odbcDriver(const QString& name) {
    return QStringLiteral("DRIVER={") + name + QStringLiteral("};");
}

QString odbcAttribute(const QString& key, const QString& value) {
    return key + QLatin1Char('=') + odbcValue(value) + QLatin1Char(';');
}

// Every ODBC connection: its attribute string, and the login time-out as a connect option.
DriverSettings odbcSettings(const QString& attributes, int timeout) {
    DriverSettings settings;
    settings.driver = QStringLiteral("QODBC");
    settings.databaseName = attributes;
    settings.options = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(timeout);
    return settings;
}

bool startsWith(const QString& provider, const char* prefix) {
    return provider.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

void requireQtDriver(const QString& driver, const char* package) {
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw missing(QStringLiteral("未安裝 Qt 資料庫驅動程式 %1 (套件 %2)")
                          .arg(driver, QLatin1String(package)));
}

void requireOdbcDriver(const QString& driver, const QString& package) {
    // The Qt plugin is checked first, so a missing plugin is reported before the installed ODBC
    // drivers are looked at.
    requireQtDriver(QStringLiteral("QODBC"), "libqt6sql6-odbc");
    if (!installedOdbcDrivers().contains(driver, Qt::CaseInsensitive))
        throw missing(QStringLiteral("未安裝 ODBC 驅動程式 %1 (套件 %2)").arg(driver, package));
}

// Windows paths in the settings file: backslashes, and relative to the program's folder.
QString filePath(const QString& source) {
    QString path = source;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: "data\shop.db" becomes data/shop.db joined onto globals().ProgramFolder; an
    // absolute path is kept.
    return QDir::isAbsolutePath(path) ? path : joinPath(globals().ProgramFolder, path);
}

DriverSettings sqlServer(const Parts& parts, int timeout) {
    const SqlServerDriver driver = sqlServerDriver();
    requireOdbcDriver(driver.name, driver.package);
    // "host", "host,port", "tcp:host,port" or "host\instance".
    QString server = parts.value(kServerKeys);
    if (server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);
    QString port = parts.value({"Port"});
    const int comma = server.indexOf(QLatin1Char(','));
    // A port after a comma in the server overrides a Port key: "tcp:db1,1433" gives server db1 and
    // port 1433.
    if (comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    if (server == QLatin1String(".") ||
        server.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        server = QStringLiteral("localhost");

    QString odbc = odbcDriver(driver.name);
    // With a port, drivers that take it apart get SERVER and PORT. The others get
    // "SERVER=db1,1433;", since the comma needs no braces.
    if (port.isEmpty())
        odbc += odbcAttribute(QStringLiteral("SERVER"), server);
    else if (driver.portApart)
        odbc += odbcAttribute(QStringLiteral("SERVER"), server) +
                odbcAttribute(QStringLiteral("PORT"), port);
    else
        odbc += odbcAttribute(QStringLiteral("SERVER"), server + QLatin1Char(',') + port);
    const QString database = parts.value(kDatabaseKeys);
    if (!database.isEmpty())
        odbc += odbcAttribute(QStringLiteral("DATABASE"), database);
    // UID and PWD are always written, empty when the string has no login; DATABASE is written only
    // when one is given.
    odbc += odbcAttribute(QStringLiteral("UID"), parts.value(kUserKeys)) +
            odbcAttribute(QStringLiteral("PWD"), parts.value(kPasswordKeys)) +
            driver.extraAttributes;
    return odbcSettings(odbc, timeout);
}

// The ODBC bridge: the string minus what only OLE DB understands, with ADO's names for the
// data source and the login turned into ODBC's.
DriverSettings odbcBridge(const Parts& parts, int timeout) {
    requireQtDriver(QStringLiteral("QODBC"), "libqt6sql6-odbc");
    QString odbc;
    // Parts keep their order, and Provider and Persist Security Info are dropped. Only the exact
    // ADO names are renamed, so a UID or PWD already in the string passes through under its own
    // key. Extended Properties are split and spliced in as separate attributes.
    for (const ConnectionPart& part : parts.parts) {
        if (parts.isOneOf(part, {"Provider", "Persist Security Info"}))
            continue;
        if (parts.isOneOf(part, {"Extended Properties"}))
            for (const ConnectionPart& inner : splitConnectionString(part.value))
                odbc += odbcAttribute(inner.key, inner.value);
        else if (parts.isOneOf(part, {"Data Source"}))
            odbc += odbcAttribute(QStringLiteral("DSN"), part.value);
        else if (parts.isOneOf(part, {"User ID"}))
            odbc += odbcAttribute(QStringLiteral("UID"), part.value);
        else if (parts.isOneOf(part, {"Password"}))
            odbc += odbcAttribute(QStringLiteral("PWD"), part.value);
        else if (parts.isOneOf(part, {"Initial Catalog"}))
            odbc += odbcAttribute(QStringLiteral("DATABASE"), part.value);
        else if (parts.isOneOf(part, {"Driver"})) {
            const QString driver = part.value;
            // A Driver part must name an installed ODBC driver before it is written in braces.
            if (!installedOdbcDrivers().contains(driver, Qt::CaseInsensitive))
                throw missing(QStringLiteral("未安裝 ODBC 驅動程式 ") + driver);
            odbc += odbcDriver(driver);
        } else
            odbc += odbcAttribute(part.key, part.value);
    }
    return odbcSettings(odbc, timeout);
}

DriverSettings postgres(const Parts& parts, int timeout) {
    requireQtDriver(QStringLiteral("QPSQL"), "libqt6sql6-psql");
    DriverSettings settings;
    settings.driver = QStringLiteral("QPSQL");
    QString host = parts.value(kServerKeys);
    QString port = parts.value({"Port"});
    // A Port inside Extended Properties overrides the top-level Port key.
    for (const ConnectionPart& inner : splitConnectionString(parts.value({"Extended Properties"})))
        if (inner.key.compare(QLatin1String("Port"), Qt::CaseInsensitive) == 0)
            port = inner.value;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // A "host:port" form is split only when no port was given otherwise and the colon is not
    // first: "db:5433" gives db and 5433.
    if (colon > 0 && port.isEmpty()) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    settings.hostName = host;
    // An empty or non-numeric port becomes 0 here.
    settings.port = port.toInt();
    settings.databaseName = parts.value(kDatabaseKeys);
    settings.userName = parts.value(kUserKeys);
    settings.password = parts.value(kPasswordKeys);
    settings.options = QStringLiteral("connect_timeout=%1").arg(timeout);
    return settings;
}

DriverSettings sqlite(const Parts& parts) {
    requireQtDriver(QStringLiteral("QSQLITE"), "libqt6sql6-sqlite");
    DriverSettings settings;
    settings.driver = QStringLiteral("QSQLITE");
    // SQLite takes no time-out; the Data Source is the database file's path.
    settings.databaseName = filePath(parts.value({"Data Source"}));
    return settings;
}

DriverSettings access(const Parts& parts, int timeout) {
    requireOdbcDriver(QStringLiteral("MDBTools"), QStringLiteral("odbc-mdbtools"));
    const QString path = filePath(parts.value({"Data Source"}));
    // The file must exist before any settings are returned, so a wrong path fails here rather than
    // at the driver.
    if (!QFileInfo(path).isFile())
        throw Failure{-2147467259, QStringLiteral("找不到資料庫檔案: ") + path};
    return odbcSettings(odbcDriver(QStringLiteral("MDBTools")) +
                            odbcAttribute(QStringLiteral("DBQ"), path),
                        timeout);
}

DriverSettings oracle(const Parts& parts, int timeout) {
    requireQtDriver(QStringLiteral("QODBC"), "libqt6sql6-odbc");
    QString driver;
    // When several installed drivers contain "Oracle", the last one listed is taken. The server
    // keys then supply the DBQ value.
    for (const QString& installed : installedOdbcDrivers())
        if (installed.contains(QLatin1String("Oracle"), Qt::CaseInsensitive))
            driver = installed;
    if (driver.isEmpty())
        throw missing(QStringLiteral("未安裝 Oracle 的 ODBC 驅動程式 (MSDAORA)"));
    return odbcSettings(odbcDriver(driver) +
                            odbcAttribute(QStringLiteral("DBQ"), parts.value(kServerKeys)) +
                            odbcAttribute(QStringLiteral("UID"), parts.value(kUserKeys)) +
                            odbcAttribute(QStringLiteral("PWD"), parts.value(kPasswordKeys)),
                        timeout);
}

} // namespace

// Reads key=value parts separated by ';'. A segment without '=' must be blank, so ";;" and a
// trailing ';' are skipped while "abc;" throws, giving its 1-based position. Keys are trimmed, and
// duplicates are kept in order.
QList<ConnectionPart> splitConnectionString(const QString& text) {
    QList<ConnectionPart> parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype separator = text.indexOf(QLatin1Char(';'), i);
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        // The '=' belongs to this part only when no ';' comes before it.
        if (equals < 0 || (separator >= 0 && separator < equals)) {
            const qsizetype end = separator < 0 ? n : separator;
            if (!text.mid(i, end - i).trimmed().isEmpty())
                throw Failure{
                    kBadConnectionString,
                    QStringLiteral("連線字串格式錯誤: 第 %1 個字元起的部分沒有 \"=\"").arg(i + 1)};
            i = end + 1;
            continue;
        }
        ConnectionPart part{text.mid(i, equals - i).trimmed(), QString()};
        i = equals + 1;
        while (i < n && text.at(i).isSpace())
            ++i;
        const QChar open = i < n ? text.at(i) : QChar();
        // A value opened by a double quote, single quote or brace runs to the matching close, and
        // a doubled close stands for one: Password="a;""b" gives a;"b. Text between the close and
        // the next ';' is dropped.
        if (open == QLatin1Char('"') || open == QLatin1Char('\'') || open == QLatin1Char('{')) {
            const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
            ++i;
            for (;; ++i) {
                // An unclosed quote throws rather than taking the rest of the string.
                if (i >= n)
                    throw Failure{kBadConnectionString,
                                  QStringLiteral("連線字串格式錯誤: %1 的值缺少結尾的 %2")
                                      .arg(part.key, close)};
                if (text.at(i) != close) {
                    part.value += text.at(i);
                } else if (i + 1 < n && text.at(i + 1) == close) {
                    part.value += close;
                    ++i;
                } else {
                    break;
                }
            }
            const qsizetype end = text.indexOf(QLatin1Char(';'), i);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = separator < 0 ? n : separator;
            // An unquoted value runs to the ';' found before the '=', trimmed. A later '=' stays
            // in it, so "a=b=c" gives key a and value b=c.
            part.value = text.mid(i, end - i).trimmed();
            i = end + 1;
        }
        parts << part;
    }
    return parts;
}

QString connectionStringValue(const QString& value) {
    // A value is plain when it has no ';' or '"', does not start with a single quote or brace, and
    // has no blanks at either end.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) &&
                       !value.startsWith(QLatin1Char('\'')) &&
                       !value.startsWith(QLatin1Char('{')) && value.trimmed() == value;
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // Example: p;w"d becomes "p;w""d", which splitConnectionString reads back as p;w"d.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Works on the parts as the connection reads them, so a value that merely holds "Password="
// stays as it is and no piece of a quoted password is left over.
QString withoutPassword(const QString& connectionString) {
    QString kept = connectionString;
    const QList<TextPart> parts = textParts(connectionString);
    // Removing from the back keeps the begin and end positions of the parts still to be removed
    // valid.
    for (auto part = parts.crbegin(); part != parts.crend(); ++part)
        if (isSecretKey(part->key)) {
            const qsizetype from = part->begin > 0 ? part->begin - 1 : part->begin; // its ";"
            kept.remove(from, part->end - from);
        }
    // A ';' left at the front, as when the first part is removed, is dropped here.
    return kept.startsWith(QLatin1Char(';')) ? kept.mid(1) : kept;
}

DriverSettings mapConnectionString(const QString& connectionString, int timeout) {
    // Parsing comes first, so a malformed string throws before any provider or driver is looked
    // at.
    const Parts parts(connectionString);
    const QString provider = parts.value({"Provider"});
    DriverSettings settings;
    // Providers match by case-insensitive prefix, so "SQLOLEDB.1" selects sqlServer. No prefix
    // begins another, so the order of the tests does not change the outcome.
    if (provider.isEmpty())
        throw missing(QStringLiteral("連線字串沒有指定資料庫提供者 (Provider=)"));
    else if (startsWith(provider, "SQLOLEDB"))
        settings = sqlServer(parts, timeout);
    else if (startsWith(provider, "MSDASQL"))
        settings = odbcBridge(parts, timeout);
    else if (startsWith(provider, "PostgreSQL") || startsWith(provider, "PGNP"))
        settings = postgres(parts, timeout);
    else if (startsWith(provider, "SQLite"))
        settings = sqlite(parts);
    else if (startsWith(provider, "Microsoft.Jet.OLEDB"))
        settings = access(parts, timeout);
    else if (startsWith(provider, "MSDAORA"))
        settings = oracle(parts, timeout);
    else
        throw missing(QStringLiteral("不支援的資料庫提供者: ") + provider);
    // The provider text is kept on the settings as written in the string.
    settings.provider = provider;
    return settings;
}
