#pragma once

#include "db/dbclient.h"

#include <QHash>
#include <QString>

// The group's companies a staff coupon can belong to: the codes of type ORNGroup in the code
// table xxCODE, each with its short code and name (fields code and dscp). Each read throws
// Failure when the database fails.

// In the suite's order, for the cashier to pick from.
ResultSet queryCompanies(Connection& connection);
// Each code's name, both without their blanks, for the day report.
QHash<QString, QString> companyNames(Connection& connection);
QString companyNamesSql();
