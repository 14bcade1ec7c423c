#include "pos/companies.h"

ResultSet queryCompanies(Connection& connection) {
    return connection.query(QStringLiteral("Select code , dscp from xxcode ") +
                            QStringLiteral(" where codetype = 'ORNGroup' ") +
                            QStringLiteral(" Order by progCode , code "));
}
