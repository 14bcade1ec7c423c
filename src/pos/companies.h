#pragma once

#include "db/dbclient.h"

// The group's companies a staff coupon can belong to: the codes of type ORNGroup in the code
// table xxCODE, each with its short code and name (fields code and dscp), in the suite's order.
// Throws Failure when the database fails.
ResultSet queryCompanies(Connection& connection);
