#include "start/selfcheck.h"

#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/msgcatalogue.h"
#include "base/secrets.h"
#include "base/settings.h"
#include "base/settingsfile.h"
#include "base/utils.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dbclient.h"
#include "db/params.h"
#include "platform/platform.h"
#include "pos/qd3.h"
#include "print/posprinters.h"
#include "start/settingscommands.h"
#include "upload/hostupload.h"
#include "upload/upload.h"
#include "vouchers/voucherstore.h"
#include "vouchers/workstationday.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>
#include <optional>
#include <utility>

namespace {

const QString kParam = QStringLiteral("PARAM");

// A settings key the program reads, and what the start-up does without it.
struct KnownKey {
    QString key;
    QString whenAbsent;    // what applies instead, as the user is told
    bool required = false; // without it the day's work cannot be done
};

const QList<KnownKey>& knownKeys() {
    static const QList<KnownKey> keys{
        {QStringLiteral("CustName"), QStringLiteral("空白")},
        {QStringLiteral("CorpName"), QStringLiteral("空白")},
        {QStringLiteral("Calendar"), QStringLiteral("YYYY/MM/DD")},
        {QStringLiteral("DateSep"), QStringLiteral("/")},
        {QStringLiteral("LogoFile"), QStringLiteral("沒有報表標誌")},
        {QStringLiteral("DefUserID"), QStringLiteral("登入的使用者名稱")},
        {QStringLiteral("AmtFmt"), QStringLiteral("#,##0")},
        {QStringLiteral("CaptionFile"), QStringLiteral("空白")},
        {QStringLiteral("IDMSG"), QStringLiteral("IDMSG.MDB")},
        {QStringLiteral("GCNT"), QStringLiteral("沒有資料庫連線"), true},
        {QStringLiteral("GCNTPasswordHint"), QStringLiteral("密碼視窗預設空白")},
        {QStringLiteral("NatecPort"), QStringLiteral("空白")},
        {kBatchKeyCodeKey, QStringLiteral("批次金鑰為空白")},
        {kUploadCodeOffsetKey, QStringLiteral("無法上傳"), true},
        {kUploadModeKey, QStringLiteral("以瀏覽器開啟上傳網頁 (browser)")},
        {kUploadTimeoutKey, QStringLiteral("直接上傳時等候主機 30 秒")},
        {kUploadPendingDaysKey, QStringLiteral("找出營業日前 7 天內未上傳的記錄")},
    };
    return keys;
}

// What is wrong with a value of the upload's keys that is set, or nothing when it is usable.
QString uploadKeyProblem(const QString& key, const QString& iniFile) {
    const UploadSettings upload = readUploadSettings(iniFile);
    if (key == kUploadCodeOffsetKey &&
        (!upload.codeOffset || *upload.codeOffset < kMinUploadCodeOffset ||
         *upload.codeOffset > kMaxUploadCodeOffset))
        return QStringLiteral(" 不是整數，或不在 %1 到 %2 之間: 無法上傳")
            .arg(kMinUploadCodeOffset)
            .arg(kMaxUploadCodeOffset);
    if (key == kUploadModeKey && !upload.mode)
        return QStringLiteral(" 不是 browser 或 direct: 無法上傳");
    if (key == kUploadTimeoutKey && !upload.timeout)
        return QStringLiteral(" 不是 1 到 %1 的整數: 無法上傳").arg(kMaxUploadTimeout.count());
    if (key == kUploadPendingDaysKey && !upload.pendingDays)
        return QStringLiteral(" 不是 0 到 %1 的整數: 無法找出未上傳的營業日")
            .arg(kMaxUploadPendingDays);
    return {};
}

bool isKnownKey(const QByteArray& key) {
    for (const KnownKey& known : knownKeys())
        if (IniEntry{0, key, {}}.hasKey(known.key))
            return true;
    return false;
}

// A check writes no log: the error-log writers the database layer calls on a failure find no
// file to write to while the check runs.
class LogsSilenced {
public:
    LogsSilenced()
        : logFile(std::exchange(globals().LogFile, QString()))
        , errFile(std::exchange(globals().ErrFile, QString())) {}
    ~LogsSilenced() {
        globals().LogFile = logFile;
        globals().ErrFile = errFile;
    }
    LogsSilenced(const LogsSilenced&) = delete;
    LogsSilenced& operator=(const LogsSilenced&) = delete;

private:
    QString logFile;
    QString errFile;
};

class SelfCheck {
public:
    explicit SelfCheck(const CheckOptions& options)
        : options(options)
        , iniFile(joinPath(options.dataFolder, QStringLiteral("ROZAV.INI"))) {}

    QList<CheckItem> run() {
        globals().ProgramFolder = options.dataFolder; // relative database paths start here
        checkDataFolder();
        if (checkSettingsFile())
            checkKeys();
        checkCatalogue();
        checkWritableFiles();
        if (checkDatabase()) {
            const bool hasVoucherTable = checkVoucherTable();
            checkBusinessDate();
            if (hasVoucherTable)
                checkOpenDays();
            checkOutlet();
            checkHostAddress();
        }
        if (options.online)
            checkHostAnswers();
        checkPrinter();
        checkCustomerDisplay();
        sharedConnection().close();
        return items;
    }

private:
    // What was found may quote a setting or a driver's message: never a secret in the clear.
    void add(const QString& item, const QString& found, Verdict verdict) {
        items.append({item, maskSecrets(found), verdict});
    }

    QString setting(const QString& key) const { return ReadIni(iniFile, kParam, key); }

    void checkDataFolder() {
        const QFileInfo folder(options.dataFolder);
        if (!folder.isDir())
            add(QStringLiteral("資料夾"), options.dataFolder + QStringLiteral(" 不存在"),
                Verdict::Blocking);
        else if (!folder.isWritable())
            add(QStringLiteral("資料夾"),
                options.dataFolder +
                    QStringLiteral(
                        " 是唯讀的: 記錄檔無法寫入，設定無法修改 (請給工作站的群組寫入權)"),
                Verdict::Blocking);
        else
            add(QStringLiteral("資料夾"), options.dataFolder + QStringLiteral("，可寫入"),
                Verdict::Ok);
    }

    // True when the keys of the file can be looked at.
    bool checkSettingsFile() {
        const QString item = QStringLiteral("設定檔");
        try {
            content = loadSettingsFile(iniFile);
        } catch (const Failure& failure) {
            add(item, failure.message, Verdict::Blocking);
            return false;
        }
        switch (classifySettings(content)) {
        case SettingsContent::Big5:
            add(item, iniFile + QStringLiteral("，Big5 編碼"), Verdict::Ok);
            return true;
        case SettingsContent::Utf8:
            add(item,
                iniFile + QStringLiteral("，是以 UTF-8 儲存的: 程式讀取 Big5，中文設定值 (如 "
                                         "CustName、密碼) 會變成亂碼。請另存為 Big5 (CP950)"),
                Verdict::Blocking);
            return true; // the keys show how the program reads them: garbled
        case SettingsContent::Truncated:
            add(item, iniFile + QStringLiteral("，不完整: 最後一個字被截斷，檔案可能沒有複製完全"),
                Verdict::Blocking);
            return true;
        case SettingsContent::NotText:
            add(item, iniFile + QStringLiteral("，含有不是 Big5 文字的內容，不是設定檔"),
                Verdict::Blocking);
            return false;
        }
        return false;
    }

    void checkKeys() {
        const QList<IniEntry> entries = iniEntries(content, kParam);
        for (const KnownKey& known : knownKeys())
            checkKey(known, entries);
        for (const IniEntry& entry : entries)
            if (!isKnownKey(entry.key))
                add(QStringLiteral("設定 ") + Big5::toUnicode(entry.key),
                    QStringLiteral("程式不讀這個設定 (第 %1 行)，名稱可能打錯").arg(entry.line + 1),
                    Verdict::Note);
    }

    void checkKey(const KnownKey& known, const QList<IniEntry>& entries) {
        const QString item = QStringLiteral("設定 ") + known.key;
        QStringList lines;
        for (const IniEntry& entry : entries)
            if (entry.hasKey(known.key))
                lines.append(QString::number(entry.line + 1));
        const QString value = setting(known.key);
        const QString shown = shownSettingValue(known.key, value);
        if (lines.size() > 1) {
            add(item,
                QStringLiteral("出現 %1 次 (第 %2 行)，程式只讀第一個: %3")
                    .arg(lines.size())
                    .arg(lines.join(QStringLiteral("、")), shown),
                Verdict::Blocking);
        } else if (value.isEmpty()) {
            add(item, QStringLiteral("未設定，") + known.whenAbsent,
                known.required ? Verdict::Blocking : Verdict::Note);
        } else if (const QString problem = uploadKeyProblem(known.key, iniFile);
                   !problem.isEmpty()) {
            add(item, shown + problem, Verdict::Blocking);
        } else {
            add(item, shown, Verdict::Ok);
        }
    }

    void checkCatalogue() {
        QString name = setting(QStringLiteral("IDMSG"));
        if (name.isEmpty())
            name = QStringLiteral("IDMSG.MDB");
        const QString path = joinPath(options.dataFolder, name);
        const QString item = QStringLiteral("訊息檔");
        if (!FileExists(path)) {
            add(item, path + QStringLiteral(" 不存在: 啟動時會顯示 Error Open MSGDB，程式照常運作"),
                Verdict::Note);
            return;
        }
        MessageCatalogue catalogue;
        try {
            catalogue.open(path);
        } catch (const Failure& failure) {
            // The failure names the kind the file's first bytes tell, or that they tell none.
            add(item, path + QStringLiteral(" 無法開啟: ") + failure.message, Verdict::Note);
            return;
        }
        const QString opened = path + QStringLiteral("，") + catalogue.kindName();
        try {
            catalogue.prepareLookup();
            add(item, opened + QStringLiteral("，有資料表 Msg，可開啟"), Verdict::Ok);
        } catch (const Failure& failure) {
            add(item, opened + QStringLiteral("，沒有可查詢的資料表 Msg: ") + failure.message,
                Verdict::Note);
        }
    }

    // The files a run writes, for the user who runs the check, looked at before the database is
    // opened: a file another member of the group made without the group's right to write (a
    // settings file, a log, an SQLite database or the -wal and -shm files beside it) stops
    // the next run of whoever did not make it. A file not there yet is made in the folder.
    void checkWritableFiles() {
        const QString item = QStringLiteral("寫入權限");
        const QString user = platform().session->userName();
        QStringList files{iniFile, logFile(QStringLiteral(".LOG")),
                          logFile(QStringLiteral(".ERR"))};
        if (const QString database = sqliteFile(); !database.isEmpty())
            files << database << database + QStringLiteral("-wal")
                  << database + QStringLiteral("-shm");
        bool allWritable = true;
        for (const QString& file : files) {
            const QFileInfo info(file);
            if (!info.exists() || info.isWritable())
                continue;
            allWritable = false;
            add(item,
                QStringLiteral("%1 使用者 %2 無法寫入 (擁有者 %3，群組 %4，權限 %5)")
                    .arg(file, user, info.owner(), info.group(), permissionText(info.filePath())),
                Verdict::Blocking);
        }
        if (allWritable)
            add(item, QStringLiteral("設定檔、記錄檔與資料庫檔案，使用者 %1 都可寫入").arg(user),
                Verdict::Ok);
    }

    QString logFile(const QString& extension) const {
        return joinPath(options.dataFolder, globals().ExeName + extension);
    }

    // The SQLite file the settings name, or nothing for a database of a server.
    QString sqliteFile() const {
        try {
            const DriverSettings driver = mapConnectionString(setting(QStringLiteral("GCNT")), 10);
            return driver.driver == QLatin1String("QSQLITE") ? driver.databaseName : QString();
        } catch (const Failure&) {
            return {}; // the database's own item says what is wrong with the string
        }
    }

    // True when the database is open for the items that read it.
    bool checkDatabase() {
        const QString item = QStringLiteral("資料庫");
        const QString connection = setting(QStringLiteral("GCNT"));
        const QString shown = maskSecrets(connection);
        if (connection.isEmpty()) {
            add(item, QStringLiteral("未設定連線字串 (GCNT): 沒有資料庫，無法讀取點單"),
                Verdict::Blocking);
            return false;
        }
        if (connection.indexOf(QLatin1String("SQLOLE"), 1, Qt::CaseInsensitive) > 0 &&
            !connection.contains(QLatin1String("Password="), Qt::CaseInsensitive)) {
            add(item, shown + QStringLiteral(" 沒有密碼: 啟動時會詢問，檢查無法代為連線"),
                Verdict::Note);
            return false;
        }
        try {
            sharedConnection().open(connection, 10, Connection::Purpose::CheckOnly);
        } catch (const Failure& failure) {
            add(item,
                QStringLiteral("連線失敗: ") + maskSecrets(failure.message) + QStringLiteral(" (") +
                    shown + QStringLiteral(")"),
                Verdict::Blocking);
            return false;
        }
        setDatabaseKind();
        add(item,
            QStringLiteral("已連線，種類 ") + globals().DBType + QStringLiteral(" (") + shown +
                QStringLiteral(")"),
            Verdict::Ok);
        return true;
    }

    bool checkVoucherTable() {
        if (VoucherStore(sharedConnection()).tableExists()) {
            add(QStringLiteral("資料表 ORN_TK"), QStringLiteral("存在"), Verdict::Ok);
            return true;
        }
        add(QStringLiteral("資料表 ORN_TK"),
            QStringLiteral("不存在: 第一次啟動時會建立 (需要建立資料表的權限)"), Verdict::Note);
        return false;
    }

    // The earlier days whose records the host has not marked, one line each: a day the
    // closing-time upload missed, or one the host did not take. The day's work goes on.
    void checkOpenDays() {
        const QString item = QStringLiteral("未上傳的營業日");
        const std::optional<int> days = readUploadSettings(iniFile).pendingDays;
        if (businessDate.isEmpty() || !days)
            return; // the business date's item, or the key's, says why
        if (*days == 0) {
            add(item, QStringLiteral("不找 (%1=0)").arg(kUploadPendingDaysKey), Verdict::Ok);
            return;
        }
        QList<OpenDay> open;
        try {
            QDateTime day;
            parseDateText(businessDate, day);
            open = VoucherStore(sharedConnection()).openDaysBefore(day.date(), *days);
        } catch (const Failure& failure) {
            add(item, QStringLiteral("無法查詢: ") + failure.message, Verdict::Note);
            return;
        }
        if (open.isEmpty())
            add(item, QStringLiteral("營業日前 %1 天內沒有").arg(*days), Verdict::Ok);
        for (const OpenDay& openDay : open)
            add(item, openDay.text(), Verdict::Note);
    }

    // The parameter's value, or an empty text when it is absent; a query that cannot run is
    // reported under `item` and gives nothing.
    std::optional<QString> parameter(const QString& key, const QString& item) {
        QString value;
        try {
            getParamValue(key, value);
            return value;
        } catch (const Failure& failure) {
            add(item, QStringLiteral("無法讀取參數表 xxPARAM: ") + failure.message,
                Verdict::Blocking);
            return std::nullopt;
        }
    }

    void checkBusinessDate() {
        const QString item = QStringLiteral("營業日期 (xxPARAM.OPDATE)");
        const std::optional<QString> stored = parameter(QStringLiteral("OPDATE"), item);
        if (!stored)
            return;
        QDateTime day;
        if (parseDateText(*stored, day)) {
            businessDate = day.toString(QStringLiteral("yyyy/MM/dd"));
            add(item, businessDate, Verdict::Ok);
        } else {
            add(item,
                (stored->isEmpty() ? QStringLiteral("未設定")
                                   : QStringLiteral("「%1」不是日期").arg(*stored)) +
                    QStringLiteral(": 啟動時會重設為今天並警告"),
                Verdict::Note);
        }
    }

    void checkOutlet() {
        const QString item = QStringLiteral("店家代碼 (xxPARAM.OUTLET)");
        const std::optional<QString> outlet = parameter(QStringLiteral("OUTLET"), item);
        if (!outlet)
            return;
        const QString code = outletCodeOf(*outlet);
        if (code.isEmpty())
            add(item, QStringLiteral("未設定"), Verdict::Blocking);
        else
            add(item, code, Verdict::Ok);
    }

    void checkHostAddress() {
        const QString item = QStringLiteral("主機位址 (xxPARAM.HS_DBSource)");
        const std::optional<QString> host = parameter(QStringLiteral("HS_DBSource"), item);
        if (!host)
            return;
        const QString address = host->trimmed();
        if (address.isEmpty()) {
            add(item, QStringLiteral("未設定: 無法上傳"), Verdict::Blocking);
            return;
        }
        // The date and offset only complete the address here; they are looked at on their own.
        const QString day = businessDate.isEmpty()
                                ? QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))
                                : businessDate;
        try {
            const QString page = uploadAddress(address, day, 0);
            hostPage = page.left(page.indexOf(QLatin1Char('?')));
            add(item, address + QStringLiteral("，上傳網頁 ") + hostPage, Verdict::Ok);
        } catch (const Failure& failure) {
            add(item, failure.message, Verdict::Blocking);
        }
    }

    // The upload page asked without a date, so the host records no upload: whether it is there
    // and answers within the upload's time-out. A host that answers with a refusal of a request
    // it cannot serve (no date) is up; one that cannot be reached, or has no such page, is not.
    void checkHostAnswers() {
        const QString item = QStringLiteral("主機連線");
        if (hostPage.isEmpty()) {
            add(item, QStringLiteral("未詢問: 沒有可用的主機位址"), Verdict::Note);
            return;
        }
        const std::chrono::seconds timeout =
            readUploadSettings(iniFile).timeout.value_or(kDefaultUploadTimeout);
        const UploadOutcome outcome = requestFromHost(QUrl(hostPage), timeout);
        const QString found = hostPage + QStringLiteral("，") + outcome.text();
        if (outcome.kind == UploadOutcome::Kind::Refused && !isHostDown(outcome.status))
            add(item, found + QStringLiteral(" (主機有回應；沒有日期的詢問可能被拒)"),
                Verdict::Note);
        else
            add(item, found, outcome.succeeded() ? Verdict::Ok : Verdict::Blocking);
    }

    // The statuses that tell the upload would fail too: no such page on that server, or a
    // server behind the address that is down.
    static bool isHostDown(int status) {
        return status == 404 || status == 410 || status == 502 || status == 503 || status == 504;
    }

    void checkPrinter() {
        const QString item = QStringLiteral("預設印表機");
        const QString name = platform().printers->defaultPrinterName();
        if (name.isEmpty())
            add(item, QStringLiteral("沒有預設印表機"), Verdict::Note);
        else if (isPosPrinterName(name))
            add(item, name + QStringLiteral(": 是 POS 印表機，不是A4印表機 (啟動時會提醒)"),
                Verdict::Note);
        else
            add(item, name, Verdict::Ok);
    }

    // The display's kind and port by the start-up's rules; the port is only opened, never set.
    void checkCustomerDisplay() {
        const QString item = QStringLiteral("客戶顯示器");
        SettingsStore& store = *platform().settings;
        QString type = trimBlanks(
            store.value(QStringLiteral("QD3"), QStringLiteral("CD"), QStringLiteral("CDtype")));
        QString port = trimBlanks(
            store.value(QStringLiteral("QD3"), QStringLiteral("CD"), QStringLiteral("CDport")));
        if (type == QLatin1String("SCREEN"))
            port = type;
        if (type.isEmpty() || port.isEmpty()) {
            add(item, QStringLiteral("未設定"), Verdict::Ok);
            return;
        }
        const QString found = type + QStringLiteral("，連接埠 ") + port;
        if (port.startsWith(QLatin1String("COM")) && !CheckPort(port))
            add(item, found + QStringLiteral(" 無法開啟"), Verdict::Note);
        else
            add(item, found, Verdict::Ok);
    }

    const CheckOptions& options;
    const QString iniFile;
    QByteArray content;
    QString businessDate;
    QString hostPage;
    QList<CheckItem> items;
};

QString verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        return QStringLiteral("正常");
    case Verdict::Note:
        return QStringLiteral("注意");
    case Verdict::Blocking:
        return QStringLiteral("錯誤");
    }
    return {};
}

} // namespace

QList<CheckItem> runSelfCheck(const CheckOptions& options) {
    LogsSilenced silenced;
    return SelfCheck(options).run();
}

// A driver's message may run over several lines (PostgreSQL's does); an item stays one line, so
// that each line of the output is one item with its verdict.
QString checkLine(const CheckItem& item) {
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QStringLiteral("[%1] %2: %3")
        .arg(verdictText(item.verdict), item.item,
             QString(item.found).replace(lineBreaks, QStringLiteral(" ")).trimmed());
}

bool printSelfCheck(const QList<CheckItem>& items, QTextStream& out) {
    qsizetype blocking = 0;
    qsizetype notes = 0;
    for (const CheckItem& item : items) {
        out << checkLine(item) << '\n';
        blocking += item.verdict == Verdict::Blocking;
        notes += item.verdict == Verdict::Note;
    }
    if (blocking == 0)
        out << QStringLiteral("檢查完成: 沒有妨礙作業的問題 (%1 項注意)").arg(notes) << '\n';
    else
        out << QStringLiteral("檢查完成: %1 項錯誤妨礙作業，%2 項注意").arg(blocking).arg(notes)
            << '\n';
    out.flush();
    return blocking == 0;
}
