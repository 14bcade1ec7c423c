/*
 * Reads the ORNGroup codes of xxCODE through the caller's connection, either as a result set in
 * the suite's order or as a hash from trimmed code to trimmed name.
 */
#include "pos/companies.h"

#include "base/utils.h"

ResultSet queryCompanies(Connection& connection) {
    return connection.query(QStringLiteral("Select code , dscp from xxcode ") +
                            QStringLiteral(" where codetype = 'ORNGroup' ") +
                            QStringLiteral(" Order by progCode , code "));
}

QString companyNamesSql() {
    return QStringLiteral(" select Code , Dscp from xxCODE where CodeType = 'ORNGroup' ");
}

// A code that appears twice keeps the name read last, because insert replaces the earlier entry.
QHash<QString, QString> companyNames(Connection& connection) {
    QHash<QString, QString> names;
    for (ResultSet rows = connection.query(companyNamesSql()); !rows.eof(); rows.moveNext())
        names.insert(trimBlanks(fieldText(rows.value(0))), trimBlanks(fieldText(rows.value(1))));
    return names;
}
