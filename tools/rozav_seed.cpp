// rozav_seed: the demo outlet. Creates the POS suite's tables and one business day of an outlet
// in a SQLite file or a PostgreSQL database, and writes a settings file pointing at it, so that
// the program opens on real data at its first start.
//
//   rozav_seed --sqlite build/demo.db --ini build/ROZAV.INI
//   rozav_seed --postgres "Provider=PostgreSQL OLE DB Provider;Data Source=127.0.0.1;..." [--ini F]
//
// The day: open bills (not yet closed, opdate null) paid partly with gift vouchers (item code VR)
// and staff coupons (BE, the coupon number in the remark), a bill closed the day before, the menu
// items with the voucher references in their control flags, the group's companies and pay types,
// and the parameters OUTLET, HS_DBSource and OPDATE (today). With the settings file comes the
// message catalogue beside it, a SQLite file, since an Access file cannot be written here.
#include "base/big5.h"
#include "base/clock.h"
#include "base/failure.h"
#include "base/literals.h"
#include "db/dbclient.h"
#include "db/sqlscript.h"
#include "platform/platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

struct MenuItem {
    const char* name;
    const char* code;
    const char* ctrlFlag;
    double price;
};

// Gift vouchers carry their reference in the control flag; two voucher kinds share GV500.
const MenuItem kMenu[] = {
    {"禮券500元", "VR", "GV500", 500},    {"百貨禮券500", "VR", "GV500", 500},
    {"禮券1000元", "VR", "GV1000", 1000}, {"員工點券", "BE", "", 100},
    {"牛肉麵", "F01", "", 180},           {"滷味拼盤", "F02", "", 150},
    {"商業午餐", "F03", "", 400},         {"珍珠奶茶", "D01", "", 60},
};

struct OrderItem {
    const char* billSuffix; // appended to "B" and the day as YYMMDD
    const char* name;
    const char* code;
    double amount;
    const char* remark;
};

// Open bills of the day. 0001 and 0002 share their first ten characters and a voucher reference,
// so their vouchers make one row; 0013 pays with two voucher kinds of the same reference;
// 舊版禮券 has no menu item; 0035 hands in one coupon in two lines.
const OrderItem kOpenItems[] = {
    {"0001", "牛肉麵", "F01", 180, ""},         {"0001", "珍珠奶茶", "D01", 60, ""},
    {"0001", "禮券500元", "VR", -500, ""},      {"0002", "牛肉麵", "F01", 360, ""},
    {"0002", "滷味拼盤", "F02", 150, ""},       {"0002", "禮券500元", "VR", -500, ""},
    {"0013", "商業午餐", "F03", 1200, ""},      {"0013", "禮券500元", "VR", -500, ""},
    {"0013", "百貨禮券500", "VR", -500, ""},    {"0013", "禮券1000元", "VR", -1000, ""},
    {"0013", "員工點券", "BE", -100, "000123"}, {"0024", "商業午餐", "F03", 800, ""},
    {"0024", "員工點券", "BE", -100, "000124"}, {"0024", "員工點券", "BE", -100, "000125"},
    {"0024", "舊版禮券", "VR", -300, ""},       {"0035", "牛肉麵", "F01", 180, ""},
    {"0035", "員工點券", "BE", -100, "000126"}, {"0035", "員工點券", "BE", -100, "000126"},
};

// A bill of the day before, already closed: the read of the day's orders passes over it.
const OrderItem kClosedItems[] = {
    {"0099", "牛肉麵", "F01", 180, ""},
    {"0099", "禮券500元", "VR", -500, ""},
};

struct Code {
    const char* type;
    const char* code;
    const char* description;
    const char* progCode;
};

const Code kCodes[] = {
    {"ORNGroup", "ORN1", "歐恩餐飲", "01"},
    {"ORNGroup", "ORN2", "歐恩百貨", "02"},
    {"ORNGroup", "ORNT", "歐恩旅行社", "03"},
    {"ORNGroup", "ORNH", "歐恩飯店", "04"},
    {"PayType", "01", "現金", ""},
    {"PayType", "02", "信用卡", ""},
    {"PayType", "07", "悠遊卡", ""},
    {"PayType", "VR", "禮券", ""},
    {"PayType", "BE", "員工點券", ""},
};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString quoted(const char* utf8) {
    return SQLQuote(text(utf8));
}

// The schema is the one the tests use; each statement ends with a semicolon.
QStringList schemaStatements() {
    QFile file(QStringLiteral(":/demo/pos_schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{-1, QStringLiteral("the embedded schema is missing")};
    return splitSqlScript(QString::fromUtf8(file.readAll()));
}

QString timestamp(const QDate& day) {
    return QLatin1Char('\'') + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 00:00:00'");
}

void insertOrderItems(Connection& db, const QDate& day, const OrderItem* first,
                      const OrderItem* last, const QString& opdate) {
    QString previousBill;
    int seq = 0;
    for (const OrderItem* item = first; item != last; ++item) {
        const QString bill = QLatin1Char('B') + day.toString(QStringLiteral("yyMMdd")) +
                             QLatin1String(item->billSuffix);
        seq = bill == previousBill ? seq + 1 : 1; // line numbers count within a bill
        previousBill = bill;
        db.execute(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, "
                                  "itemcode, amt, remark, opdate) VALUES (%1, %2, %1, %3, %4, "
                                  "%5, %6, %7)")
                       .arg(SQLQuote(bill))
                       .arg(seq)
                       .arg(quoted(item->name), quoted(item->code), QString::number(item->amount),
                            quoted(item->remark), opdate));
    }
}

void seedDay(Connection& db, const QDate& today) {
    for (const QString& statement : schemaStatements())
        db.execute(statement);

    const QString params[][3] = {
        {QStringLiteral("OUTLET"), QStringLiteral("門市代號"), QStringLiteral("001")},
        // A loopback address: the demo never reaches a real host.
        {QStringLiteral("HS_DBSource"), QStringLiteral("歐恩系統主機"),
         QStringLiteral("127.0.0.1:8080")},
        {QStringLiteral("OPDATE"), QStringLiteral("營業日期"),
         today.toString(QStringLiteral("yyyy/MM/dd"))},
    };
    for (const auto& param : params)
        db.execute(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamName, ParamValue, FileDate) "
                                  "VALUES (%1, %2, %3, CURRENT_TIMESTAMP)")
                       .arg(SQLQuote(param[0]), SQLQuote(param[1]), SQLQuote(param[2])));

    for (const Code& code : kCodes)
        db.execute(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, progCode, FileDate) "
                                  "VALUES (%1, %2, %3, %4, CURRENT_TIMESTAMP)")
                       .arg(quoted(code.type), quoted(code.code), quoted(code.description),
                            quoted(code.progCode)));

    for (const MenuItem& item : kMenu)
        db.execute(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag, price) "
                                  "VALUES (%1, %2, %3, %4)")
                       .arg(quoted(item.name), quoted(item.code), quoted(item.ctrlFlag),
                            QString::number(item.price)));

    insertOrderItems(db, today, std::begin(kOpenItems), std::end(kOpenItems),
                     QStringLiteral("NULL"));
    const QDate yesterday = today.addDays(-1);
    insertOrderItems(db, yesterday, std::begin(kClosedItems), std::end(kClosedItems),
                     timestamp(yesterday));
}

// The message catalogue the settings file names, in the program's folder.
const QString kCatalogueName = QStringLiteral("IDMSG.DB");

struct Message {
    const char* id;
    const char* text;
};

const Message kMessages[] = {
    {"ROZAV001", "上傳完成"},
    {"ROZAV002", "上傳失敗"},
    {"ROZAV003", "連線失敗!"},
    {"ROZAV004", "券號重複使用"},
};

// The program opens the catalogue read-only: it is left in the rollback-journal mode, since a
// reader of a write-ahead-log file needs the log's index file beside it.
void writeCatalogue(const QString& path) {
    if (QFile::exists(path) && !QFile::remove(path))
        throw Failure{-1, QStringLiteral("cannot replace ") + path};
    Connection catalogue;
    catalogue.open(QStringLiteral("Provider=SQLite;Data Source=") + path, 10,
                   Connection::Purpose::CreateSqliteFile);
    catalogue.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    catalogue.execute(
        QStringLiteral("CREATE TABLE Msg (MsgID varchar(30) PRIMARY KEY, MsgText varchar(255))"));
    for (const Message& message : kMessages)
        catalogue.execute(QStringLiteral("INSERT INTO Msg (MsgID, MsgText) VALUES (%1, %2)")
                              .arg(quoted(message.id), quoted(message.text)));
}

// The program's settings file, Big5 with CR LF as the suite writes it. The database path is
// taken relative to the settings file's folder, which is the program's folder.
void writeSettings(const QString& iniPath, const QString& gcnt) {
    const QStringList lines = {
        QStringLiteral("[PARAM]"),
        QStringLiteral("GCNT=") + gcnt,
        QStringLiteral("IDMSG=") + kCatalogueName,
        QStringLiteral("CustName=歐恩示範門市"),
        QStringLiteral("CorpName=歐恩餐飲集團"),
        QStringLiteral("BatchKeyCode=WJOV"),
        QStringLiteral("UploadCodeOffset=3"),
    };
    QFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure{-1, QStringLiteral("cannot write ") + iniPath};
    file.write(Big5::fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

int fail(const QString& message) {
    QTextStream(stderr) << "rozav_seed: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // The demo database and settings file are written by whoever seeds and then by every member
    // of the workstation's group and the closing-time service.
    shareNewFilesWithGroup();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates the demo outlet: the POS tables with one business day, and a "
                       "settings file pointing at them with a message catalogue beside it."));
    parser.addHelpOption();
    const QCommandLineOption sqliteOption(
        QStringLiteral("sqlite"), QStringLiteral("SQLite file to create (replaced when present)."),
        QStringLiteral("file"));
    const QCommandLineOption postgresOption(
        QStringLiteral("postgres"),
        QStringLiteral("ADO-style connection string of an empty PostgreSQL database."),
        QStringLiteral("connection"));
    const QCommandLineOption iniOption(
        QStringLiteral("ini"),
        QStringLiteral("Settings file (ROZAV.INI) to write; the message catalogue "
                       "IDMSG.DB is written beside it."),
        QStringLiteral("file"));
    parser.addOptions({sqliteOption, postgresOption, iniOption});
    parser.process(app);

    if (parser.isSet(sqliteOption) == parser.isSet(postgresOption))
        return fail(QStringLiteral("give either --sqlite <file> or --postgres <connection>"));

    QString connection;
    QString gcnt;
    if (parser.isSet(sqliteOption)) {
        const QString file = QFileInfo(parser.value(sqliteOption)).absoluteFilePath();
        if (QFile::exists(file) && !QFile::remove(file))
            return fail(QStringLiteral("cannot replace ") + file);
        // SQLite would make the file rw-r--r-- whatever the umask, and the -wal and -shm files
        // beside it take its mode: an empty file made first gets the group's rw-rw----.
        if (QFile created(file); !created.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot create ") + file);
        connection = QStringLiteral("Provider=SQLite;Data Source=") + file;
        const QString iniFolder = QFileInfo(parser.value(iniOption)).absolutePath();
        gcnt = QStringLiteral("Provider=SQLite;Data Source=") +
               QDir::toNativeSeparators(QDir(iniFolder).relativeFilePath(file));
    } else {
        connection = parser.value(postgresOption);
        gcnt = connection;
    }

    try {
        Connection db;
        db.open(connection, 10, Connection::Purpose::CreateSqliteFile);
        seedDay(db, Clock::today());
        if (parser.isSet(iniOption)) {
            writeSettings(parser.value(iniOption), gcnt);
            writeCatalogue(
                QFileInfo(parser.value(iniOption)).absoluteDir().filePath(kCatalogueName));
        }
    } catch (const Failure& failure) {
        return fail(failure.message);
    }
    QTextStream(stdout) << "rozav_seed: demo outlet ready"
                        << (parser.isSet(iniOption) ? ", settings in " + parser.value(iniOption)
                                                    : QString())
                        << Qt::endl;
    return 0;
}
