/*
 * Reads and writes one row of xxPARAM at a time over the shared connection, matching ParamID with
 * the key quoted by SQLQuote. SetParamValue tries an update first and inserts only when the update
 * touched no row, so a second call with the same key updates the row the first call inserted.
 */
#include "db/params.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "db/dbclient.h"

bool getParamValue(const QString& key, QString& value) {
    const QString sql = QStringLiteral("Select * ") + QStringLiteral(" from xxPARAM") +
                        QStringLiteral(" WHERE ParamID = ") + SQLQuote(key);
    ResultSet rst;
    try {
        rst = sharedConnection().query(sql);
    } catch (const Failure& failure) {
        // The caller must not take a broken database for an absent setting: the failure goes on.
        ErrLog(QStringLiteral("getParamValue"), failure);
        throw;
    }
    // From here a failure (such as a result without a ParamValue column) is logged and read as an
    // absent setting, unlike a failed query.
    try {
        if (rst.eof())
            return false;
        // A SQL NULL converts to an empty string, so it gives false below just as an empty value
        // does.
        value = rst.value(QStringLiteral("ParamValue")).toString();
        return !value.isEmpty();
    } catch (const Failure& failure) {
        ErrLog(QStringLiteral("getParamValue"), failure);
        return false;
    }
}

bool SetParamValue(const QString& key, const QString& value) {
    try {
        const QString update = QStringLiteral("Update xxPARAM ") +
                               QStringLiteral(" Set ParamValue = ") + SQLQuote(value) +
                               QStringLiteral(" , UpdDate = ") + globals().DBNow +
                               QStringLiteral(" WHERE ParamID = ") + SQLQuote(key);
        // Zero rows affected means no row has this key, so the insert follows; the insert stamps
        // FileDate where the update stamps UpdDate.
        if (sharedConnection().execute(update) > 0)
            return true;
        const QString insert =
            QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue, FileDate) ") +
            QStringLiteral(" VALUES ( ") + SQLQuote(key) + QStringLiteral(" , ") + SQLQuote(value) +
            QStringLiteral(" , ") + globals().DBNow + QStringLiteral(")");
        return sharedConnection().execute(insert) > 0;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("SetParamValue"), failure);
        return false;
    }
}
