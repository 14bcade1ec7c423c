#pragma once

#include <QString>
#include <memory>

class QSqlQuery;

// The suite's message catalogue (settings key IDMSG, default IDMSG.MDB, taken relative to the
// program's folder): an Access file at the outlets, or a SQLite file where no Access file can be
// made (the demo outlet, a Linux terminal). It is opened read-only at start and held open with
// the lookup of one message by MsgID prepared; no flow of the program looks a message up.

// True when the catalogue is open and its lookup prepared. A missing file shows the information
// box "Error Open MSGDB:" and the path; a file that is neither kind, cannot be opened, or lacks
// the table Msg with its column MsgID, writes the entry "InitMsgDB" with the warning box.
bool InitMsgDB();

// The catalogue's file: the name the settings file gives (IDMSG.MDB without one) in the
// program's folder.
QString catalogueFile();

// An Access (Jet 3 or Jet 4) file, never written: read through libmdb on POSIX systems
// (platform_posix.cpp), through the system's ODBC Access driver on Windows
// (platform_windows.cpp).
class AccessFile {
public:
    // Jet's "unrecognised database format" and "cannot find the input table" errors.
    static constexpr int kUnrecognisedFile = -2147467259;
    static constexpr int kNoSuchTable = -2147217865;

    AccessFile();
    ~AccessFile();
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    // Throws Failure when the file cannot be opened as an Access database.
    void open(const QString& path);
    bool isOpen() const;
    // Finds the table and its text key column, all a one-parameter query on that key needs.
    // Throws Failure when the file is not open or either is missing.
    void prepareLookup(const QString& table, const QString& keyColumn);
    bool isLookupPrepared() const;

private:
    struct Handles;
    std::unique_ptr<Handles> handles;
};

// A SQLite file read through Qt's SQLite driver, opened read-only so that nothing (not even a
// journal mode) is ever written to it.
class SqliteFile {
public:
    SqliteFile();
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Throws Failure when the file cannot be read as a SQLite database: not one, damaged, or
    // locked by a writer for longer than the lookup's time-out.
    void open(const QString& path);
    bool isOpen() const;
    // Prepares "Select * From <table> Where <keyColumn> = ?". Throws Failure when the file is
    // not open or the table or its column is missing.
    void prepareLookup(const QString& table, const QString& keyColumn);
    bool isLookupPrepared() const;
    void close();

private:
    QString connectionName;
    std::unique_ptr<QSqlQuery> lookup;
};

// The catalogue file of either kind, told by its first bytes rather than its name.
class MessageCatalogue {
public:
    enum class Kind { Unknown, Access, Sqlite };

    // Throws Failure when the file cannot be read, is neither kind, or cannot be opened as the
    // kind it is.
    void open(const QString& path);
    // The kind the file's first bytes tell; Unknown before an open.
    Kind kind() const { return fileKind; }
    QString kindName() const;
    // Prepares the lookup of one message by MsgID on the table Msg. Throws Failure when the file
    // is not open or the table or its column is missing.
    void prepareLookup();
    bool isLookupPrepared() const;
    // Lets go of the file (Qt's list of database connections must still exist).
    void close();

private:
    Kind fileKind = Kind::Unknown;
    std::unique_ptr<AccessFile> access; // the one of the two the file is, once opened
    std::unique_ptr<SqliteFile> sqlite;
};
