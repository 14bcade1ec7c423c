#pragma once

#include <QList>
#include <QString>

class QTextStream;

// The self-check of an outlet's installation (ROZAV --check), for the person called when "the
// vouchers did not upload": everything the start-up needs, in the start-up's order, one item at a
// time with what was found and a verdict. The data folder, the settings file and its encoding,
// every settings key the program reads, the message catalogue, whether the running user can write
// the files a run writes, the database (connection, kind,
// the voucher table, the business date, the outlet code), the host address (asked online, whether
// the host's upload page answers), the default printer and the customer display's port.
//
// A check changes nothing: it creates no table, repairs no business date, saves no POS
// identifier, resets no port, asks for no password and writes no log. Passwords show as "****".
// The online question carries no date, so the host records no upload.

enum class Verdict {
    Ok,       // as the start-up needs it
    Note,     // worth knowing, but the day's work goes on (the start-up copes or repairs it)
    Blocking, // the day's work cannot be done as it should until this is mended
};

struct CheckItem {
    QString item;  // what was looked at
    QString found; // what was found there
    Verdict verdict = Verdict::Ok;
};

struct CheckOptions {
    QString dataFolder;  // where the settings file, the logs and a SQLite database lie
    bool online = false; // also request the host's upload page, without a date, waiting as
                         // long as a direct upload would (UploadTimeout)
};

// Looks at every item in turn. Needs a QCoreApplication for the host request.
QList<CheckItem> runSelfCheck(const CheckOptions& options);

// "[正常] 設定檔: /opt/rozav/ROZAV.INI，Big5" and the like.
QString checkLine(const CheckItem& item);

// Prints every item's line and a closing summary; true when nothing blocks the day's work.
bool printSelfCheck(const QList<CheckItem>& items, QTextStream& out);
