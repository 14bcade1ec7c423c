#include "db/connection.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/secrets.h"
#include "base/settings.h"
#include "db/connectionstring.h"
#include "db/dbclient.h"
#include "ports/dialogsport.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// SQL Server strings kept without their password in the settings file get it typed at start.
bool needsPassword(const QString& connectionString) {
    return connectionString.indexOf(QLatin1String("SQLOLE"), 0, Qt::CaseInsensitive) > 0 &&
           !connectionString.contains(QLatin1String("Password="), Qt::CaseInsensitive);
}

QString askPassword(const QString& connectionString) {
    const QString placeholder =
        ReadIni(globals().IniFile, QStringLiteral("PARAM"), QStringLiteral("GCNTPasswordHint"));
    QString answer;
    dialogs().passwordBox(maskSecrets(connectionString), QStringLiteral("資料庫連線密碼"),
                          placeholder, answer);
    return answer;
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

void setDatabaseKind() {
    try {
        if (!sharedConnection().isOpen())
            throw Failure{3704, QStringLiteral("連線未開啟")};
        const Dialect& dialect = sharedConnection().dialect();
        globals().DBType = dialect.name();
        globals().DBNow = dialect.now();
        globals().DateQuote = dialect.dateQuote();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("basADODB_SetDBType"), failure);
    }
}

bool openSharedConnection() {
    QString connectionString =
        ReadIni(globals().IniFile, QStringLiteral("PARAM"), QStringLiteral("GCNT"));
    // A typed password with a separator or quote in it is quoted, so that it stays one part.
    if (needsPassword(connectionString))
        connectionString += QStringLiteral(";Password=") +
                            connectionStringValue(askPassword(connectionString)) +
                            QStringLiteral(";");
    if (!ConnectADO(connectionString, sharedConnection())) {
        // The string as it was used, but never a password in the clear.
        dialogs().messageBox(QStringLiteral("連線失敗!") + kCrLf + maskSecrets(connectionString) +
                                 kCrLf + QStringLiteral("請檢查GCNT設定:") + globals().IniFile,
                             DialogsPort::Icon::None, kProgramTitle);
        return false;
    }
    setDatabaseKind();
    return true;
}
