#pragma once

#include <QString>
#include <memory>

// The suite's message catalogue, an Access file (settings key IDMSG, default IDMSG.MDB, taken
// relative to the program's folder). It is opened read-only at start and held open with the
// lookup of one message by MsgID prepared; no flow of the program looks a message up.

// True when the catalogue is open and its lookup prepared. A missing file shows the information
// box "Error Open MSGDB:" and the path; a file that cannot be opened, or lacks the table Msg with
// its text column MsgID, writes the entry "InitMsgDB" with the warning box.
bool InitMsgDB();

// The catalogue's file: the name the settings file gives (IDMSG.MDB without one) in the
// program's folder.
QString catalogueFile();

// An Access (Jet 3 or Jet 4) file read through libmdb, never written.
class AccessFile {
public:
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
