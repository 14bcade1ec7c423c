#include "db/connection.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "db/dbclient.h"

namespace {

struct DatabaseKind {
    QString type;
    QString now;
    QString dateQuote;
};

const DatabaseKind kPostgres{QStringLiteral("PG_SQL"), QStringLiteral("now()"),
                             QStringLiteral("'")};

// The kind follows the provider's name; a connection string that names PostgreSQL anywhere but
// at its very start wins over the provider, because ODBC strings reach PostgreSQL that way.
DatabaseKind kindOf(const QString& provider, const QString& connectionString) {
    if (connectionString.indexOf(QLatin1String("PostgreSQL"), 0, Qt::CaseInsensitive) > 0)
        return kPostgres;
    const QString prefix = provider.left(7).toUpper();
    if (prefix == QLatin1String("SQLOLED"))
        return {QStringLiteral("MS_SQL"), QStringLiteral("getDate()"), QStringLiteral("'")};
    if (prefix == QLatin1String("MSDAORA"))
        return {QStringLiteral("ORACLE"), QStringLiteral("SYSDATE"), QStringLiteral("TO_DATE")};
    if (prefix == QLatin1String("MSDASQL") || prefix == QLatin1String("POSTGRE"))
        return kPostgres;
    if (prefix == QLatin1String("MICROSO"))
        return {QStringLiteral("ACCESS"), QStringLiteral("now()"), QStringLiteral("#")};
    if (prefix.startsWith(QLatin1String("SQLITE")))
        return {QStringLiteral("SQLITE"), QStringLiteral("datetime('now','localtime')"),
                QStringLiteral("'")};
    return {QStringLiteral("SQL_DB"), QStringLiteral("getDate()"), QStringLiteral("'")};
}

} // namespace

bool ConnectADO(const QString& connectionString, Connection& place) {
    try {
        place.open(connectionString, 10);
        return true;
    } catch (const Failure& failure) {
        ErrLog(QStringLiteral("ConnectADO"), failure);
        return false;
    }
}

void basADODB_SetDBType() {
    try {
        if (!gCNT().isOpen())
            throw Failure{3704, QStringLiteral("連線未開啟")};
        const DatabaseKind kind = kindOf(gCNT().provider(), gCNT().connectionString());
        globals().DBType = kind.type;
        globals().DBNow = kind.now;
        globals().DateQuote = kind.dateQuote;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("basADODB_SetDBType"), failure);
    }
}

bool basADODB_InitINIgCNT() {
    return false; // completed with the settings reader
}
