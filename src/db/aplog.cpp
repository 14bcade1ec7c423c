/*
 * Records one user action as an INSERT into xxAPLOG. The column list and the value list grow in
 * the same order, so each SQLQuote'd value lines up with its column, and Remark joins both only
 * when a remark is given. FileDate takes globals().DBNow unquoted. The statement runs on the
 * shared connection, and a Failure is only logged.
 */
#include "db/aplog.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "db/dbclient.h"

void WriteAPLog(const QString& progId, const QString& actionId, const QString& logMsg,
                const std::optional<QString>& remark) {
    QString columns = QStringLiteral(" UserID, ") + QStringLiteral(" LoginWS, ") +
                      QStringLiteral(" ProgID, ") + QStringLiteral(" ActionID, ") +
                      QStringLiteral(" LogMsg, ");
    QString values = SQLQuote(globals().UserID) + QStringLiteral(", ") +
                     SQLQuote(globals().LoginWS) + QStringLiteral(", ") + SQLQuote(progId) +
                     QStringLiteral(", ") + SQLQuote(actionId) + QStringLiteral(", ") +
                     SQLQuote(logMsg) + QStringLiteral(", ");
    if (remark) {
        columns += QStringLiteral(" Remark, ");
        values += SQLQuote(*remark) + QStringLiteral(", ");
    }
    const QString sql = QStringLiteral("INSERT INTO xxAPLOG ( ") + columns +
                        QStringLiteral(" FileDate ") + QStringLiteral(" ) VALUES ( ") + values +
                        globals().DBNow + QStringLiteral(") ");
    try {
        sharedConnection().execute(sql);
    } catch (const Failure& failure) {
        ErrLog(QStringLiteral("WriteAPLog"), failure);
    }
}
