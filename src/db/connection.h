#pragma once

#include <QString>

class Connection;

// The shared connection gCNT and the database kind derived from it. Start-up reads the
// connection string from the settings file (key GCNT), asks for a SQL Server password when the
// string has none, opens the connection and sets DBType, DBNow and DateQuote for the statements
// built elsewhere. Without a connection the program runs on; each statement then fails where it
// is sent.

// Reads GCNT, completes it with a typed password when needed, opens sharedConnection() and derives
// the kind. True when sharedConnection() is open. A failed open shows "連線失敗!" with the password
// masked. The password box starts with the text of the settings key GCNTPasswordHint (empty without
// it).
bool openSharedConnection(); // basADODB_InitINIgCNT

// Opens `place` anew by the connection string (10-second connection time-out, statements without
// time-out). False, with the error-log entry "ConnectADO", when the open fails.
bool ConnectADO(const QString& connectionString, Connection& place);

// Sets DBType, DBNow and DateQuote from the dialect of the open sharedConnection(): the one
// place the program-wide values of the kind are set.
void setDatabaseKind(); // basADODB_SetDBType
