#include "start/commandline.h"

#include "base/errorlog.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/utils.h"
#include "base/version.h"
#include "db/dbclient.h"
#include "platform/platform.h"
#include "pos/qd3.h"
#include "print/dayreportdocument.h"
#include "start/bmrozav.h"
#include "start/consoledialogs.h"
#include "start/datafolder.h"
#include "start/selfcheck.h"
#include "start/settingscommands.h"
#include "upload/hostupload.h"
#include "vouchers/dayreport.h"
#include "vouchers/dayvouchers.h"
#include "vouchers/voucherstore.h"
#include "vouchers/workstationday.h"
#include "widgets/fonts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One summary line on standard output, in UTF-8 as every other line of the command line
// (useUtf8Console()).
void report(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void complain(const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// What a step needs before it runs.
enum class Needs {
    Nothing,     // runs on the command line alone
    Workstation, // the settings, database and POS settings of the window's start-up
};

// What the steps are given: the parsed options, and the two arguments that follow --set, which
// are taken out before parsing (see takeSetArguments).
struct Invocation {
    QCommandLineParser parser;
    QString setKey;
    QString setValue;
    QString dataFolder;                    // of the settings file, the logs and the database
    QDir startFolder{QDir::currentPath()}; // where the command was run: paths given start there
};

// One thing the command line can be asked to do. Steps run in the order of the table below,
// whatever the order of their options, and the first that fails ends the run with its code.
struct Step {
    QString title; // how its summary line begins
    QCommandLineOption option;
    Needs needs;
    // Does the work, prints the step's summary line and gives an exit code.
    std::function<int(const Invocation&)> run;
    QString operands = {}; // what follows the option, when the parser does not take it
};

// The settings file in the data folder, where the window's start-up reads it.
QString settingsFile(const Invocation& invocation) {
    return joinPath(invocation.dataFolder, QStringLiteral("ROZAV.INI"));
}

// One key of the settings file written, for an outlet's IT person who should not need an editor
// that knows Big5.
int setOneSetting(const Invocation& invocation) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    return setSetting(settingsFile(invocation), invocation.setKey, invocation.setValue, out, err)
               ? ExitCode::kOk
               : ExitCode::kSettingRefused;
}

int showSettings(const Invocation& invocation) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    return printSettings(settingsFile(invocation), out, err) ? ExitCode::kOk : ExitCode::kUnusable;
}

const QCommandLineOption& onlineOption() {
    static const QCommandLineOption option(
        QStringLiteral("online"),
        QStringLiteral("與 --check 一起使用: 也詢問歐恩系統主機的上傳網頁 (不帶日期，不會上傳)"));
    return option;
}

// The check looks on its own and changes nothing, so it runs before the workstation's start-up,
// which would create the voucher table and repair the business date it is to report.
int checkInstallation(const Invocation& invocation) {
    CheckOptions options;
    options.dataFolder = invocation.dataFolder;
    options.online = invocation.parser.isSet(onlineOption());
    QTextStream out(stdout);
    return printSelfCheck(runSelfCheck(options), out) ? ExitCode::kOk : ExitCode::kUnusable;
}

// The read of the day's orders as the window's 讀取點單 does it, on the same switch for the staff
// coupons: the day's gift vouchers stored anew as one write, the staff coupons of the orders
// matched against those stored. A second workstation reading meanwhile is waited for.
int readOrders(const Invocation&) {
    const QString businessDate = posSettings().BusinessDate;
    if (const std::optional<QString> problem = businessDateProblem(businessDate)) {
        report(QStringLiteral("讀取點單: 失敗，") + *problem);
        return ExitCode::kUnusable;
    }
    const WorkstationDay day =
        WorkstationDay::prepare(sharedConnection(), WorkstationDay::Table::Make);
    if (!day.tableReady) {
        report(QStringLiteral("讀取點單: 失敗，營業日 %1，資料庫未建立").arg(businessDate));
        return ExitCode::kUnusable;
    }
    DayVouchers vouchers(sharedConnection());
    vouchers.outletCode = day.outletCode;
    if (vouchers.outletCode.isEmpty())
        complain(QStringLiteral("未設定參數-店家代碼(xxParam.OUTLET)"));
    vouchers.skipStaffCoupons = day.skipStaffCoupons;
    vouchers.listDay();
    const DayVouchers::ReadSummary read = vouchers.readDay(QStringLiteral("CommandLine_Read"));
    const QString figures =
        QStringLiteral("營業日 %1，禮券 %2 筆 共 %3 元，員工點券 %4 筆 共 %5 元")
            .arg(businessDate)
            .arg(read.giftVouchers)
            .arg(read.giftTotal.toString())
            .arg(read.staffCoupons)
            .arg(read.staffTotal.toString());
    if (!read.complete) {
        report(QStringLiteral("讀取點單: 失敗，") + figures);
        return ExitCode::kReadFailed;
    }
    report(QStringLiteral("讀取點單: 完成，") + figures);
    return ExitCode::kOk;
}

const QCommandLineOption& pendingOption() {
    static const QCommandLineOption option(
        QStringLiteral("pending"),
        QStringLiteral("與 --upload 一起使用: 先依序上傳營業日前 UploadPendingDays 天內還有未上傳"
                       "記錄的營業日，再上傳營業日"));
    return option;
}

// One business date handed over as the window's 上傳 does it, except that the host is always
// asked directly: nobody is at a browser, and only the host's answer can tell a scheduler that
// the day arrived.
int uploadDate(const UploadSettings& settings, const QString& host, const QString& date) {
    try {
        UploadRequest request = prepareUpload(settings, host, date);
        request.mode = UploadMode::Direct;
        const UploadOutcome outcome = runUpload(request);
        if (!outcome.succeeded())
            throw outcome.failure();
        report(QStringLiteral("上傳: 完成，營業日 %1，%2").arg(date, outcome.text()));
        return ExitCode::kOk;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("CommandLine_Upload"), failure);
        report(QStringLiteral("上傳: 失敗，營業日 %1，%2").arg(date, failure.message));
        return ExitCode::kUploadFailed;
    }
}

// The earlier business dates that still hold records the host has not marked, oldest first.
// Throws Failure when the window's setting is unusable or the database cannot answer.
QStringList openDates(const UploadSettings& settings, const QString& businessDate) {
    if (!settings.pendingDays)
        throw Failure{5, QStringLiteral("未上傳營業日的天數設定錯誤 (ROZAV.INI [PARAM] ") +
                             kUploadPendingDaysKey +
                             QStringLiteral("=0 到 %1)").arg(kMaxUploadPendingDays)};
    QDateTime day;
    VoucherStore store(sharedConnection());
    if (!parseDateText(businessDate, day) || !store.tableExists())
        return {}; // the business date's own upload says what is wrong with it
    QStringList dates;
    for (const OpenDay& open : store.openDaysBefore(day.date(), *settings.pendingDays))
        dates << open.date.toString(QStringLiteral("yyyy/MM/dd"));
    return dates;
}

// The business date, and with --pending first every earlier one still open, one request each.
// The first failure ends the run, so the host takes the days in their order.
int uploadDay(const Invocation& invocation) {
    const QString businessDate = posSettings().BusinessDate;
    const UploadSettings settings = readUploadSettings(globals().IniFile);
    QString host;
    QStringList dates;
    try {
        host =
            WorkstationDay::prepare(sharedConnection(), WorkstationDay::Table::Leave).hostAddress;
        if (invocation.parser.isSet(pendingOption()))
            dates = openDates(settings, businessDate);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("CommandLine_Upload"), failure);
        report(QStringLiteral("上傳: 失敗，營業日 %1，%2").arg(businessDate, failure.message));
        return ExitCode::kUploadFailed;
    }
    dates << businessDate;
    for (const QString& date : dates)
        if (const int code = uploadDate(settings, host, date); code != ExitCode::kOk)
            return code;
    return ExitCode::kOk;
}

const QCommandLineOption& reportOption() {
    static const QCommandLineOption option(QStringLiteral("report"),
                                           QStringLiteral("把營業日的日報表寫成 PDF 檔"),
                                           QStringLiteral("FILE.pdf"));
    return option;
}

const QCommandLineOption& dateOption() {
    static const QCommandLineOption option(
        QStringLiteral("date"),
        QStringLiteral("與 --report 一起使用: 日報表改為這一天的 (含未上傳的記錄)，不是營業日的"),
        QStringLiteral("YYYY/MM/DD"));
    return option;
}

// The day --date names; an invalid date when it names none (or is not given).
QDate reportDate(const QCommandLineParser& parser) {
    return QDate::fromString(parser.value(dateOption()), QStringLiteral("yyyy/M/d"));
}

// The end-of-day report as the window's 日報表 shows it, written as a PDF. A database that cannot
// answer its statements is as unusable as one that cannot be opened; a file that cannot be
// written is the report's own failure, and nothing half-written is left under its name.
int writeDayReport(const Invocation& invocation) {
    const QDate otherDay = reportDate(invocation.parser);
    const QString businessDate = otherDay.isValid()
                                     ? otherDay.toString(QStringLiteral("yyyy/MM/dd"))
                                     : posSettings().BusinessDate;
    const QString path =
        invocation.startFolder.absoluteFilePath(invocation.parser.value(reportOption()));
    DayReport day;
    try {
        day = buildBusinessDayReport(otherDay);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("CommandLine_Report"), failure);
        report(QStringLiteral("日報表: 失敗，營業日 %1，%2").arg(businessDate, failure.message));
        return ExitCode::kUnusable;
    }
    QString error;
    if (!writeDayReportPdf(day, path, error)) {
        ErrLogMsg(QStringLiteral("CommandLine_Report"), Failure{-1, error});
        report(QStringLiteral("日報表: 失敗，營業日 %1，%2").arg(businessDate, error));
        return ExitCode::kReportFailed;
    }
    report(QStringLiteral("日報表: 完成，營業日 %1，%2").arg(businessDate, path));
    return ExitCode::kOk;
}

// The steps, in the order they run. A new command is one more row and its function.
std::vector<Step> steps() {
    return {
        {QStringLiteral("設定"),
         QCommandLineOption(
             QStringLiteral("set"),
             QStringLiteral("把設定檔 [PARAM] 的 KEY 設為 VALUE，以 Big5 寫入，其他行"
                            "不變；Big5 無法表示的值不寫入")),
         Needs::Nothing, setOneSetting, QStringLiteral("KEY VALUE")},
        {QStringLiteral("設定檔"),
         QCommandLineOption(QStringLiteral("settings"),
                            QStringLiteral("顯示設定檔的內容 (密碼以 **** 顯示)")),
         Needs::Nothing, showSettings},
        {QStringLiteral("檢查"),
         QCommandLineOption(QStringLiteral("check"),
                            QStringLiteral("檢查啟動所需的每一項，每項一行，不做任何變更")),
         Needs::Nothing, checkInstallation},
        {QStringLiteral("讀取點單"),
         QCommandLineOption(QStringLiteral("read"),
                            QStringLiteral("讀取營業日的點單: 當日禮券重新寫入上傳檔，員工點券與已"
                                           "存的記錄對照")),
         Needs::Workstation, readOrders},
        {QStringLiteral("日報表"), reportOption(), Needs::Workstation, writeDayReport},
        {QStringLiteral("上傳"),
         QCommandLineOption(QStringLiteral("upload"),
                            QStringLiteral("把營業日直接上傳到歐恩系統主機 (不經瀏覽器)")),
         Needs::Workstation, uploadDay},
    };
}

const QCommandLineOption& helpOption() {
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("顯示這份說明"));
    return option;
}

const QCommandLineOption& versionOption() {
    static const QCommandLineOption option(
        {QStringLiteral("v"), QStringLiteral("V"), QStringLiteral("version")},
        QStringLiteral("顯示版本"));
    return option;
}

QString versionText() {
    return QStringLiteral("%1 %2 V%3.%4.%5")
        .arg(globals().ExeName, kProgramTitle)
        .arg(Version::kMajor)
        .arg(Version::kMinor)
        .arg(Version::kRevision);
}

QString optionNames(const QCommandLineOption& option, const QString& operands = {}) {
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    for (const QString& operand : {option.valueName(), operands})
        if (!operand.isEmpty())
            names.last() += QLatin1Char(' ') + operand;
    return names.join(QStringLiteral(", "));
}

QString helpEntry(const QCommandLineOption& option, const QString& operands = {}) {
    return QStringLiteral("  %1\n      %2")
        .arg(optionNames(option, operands), option.description());
}

// Written here rather than taken from QCommandLineParser, whose headings are English.
QString helpText(const std::vector<Step>& all) {
    QStringList lines{
        QStringLiteral("用法: %1 [選項]").arg(globals().ExeName),
        kProgramTitle + QStringLiteral("。不帶選項時開啟作業視窗；帶選項時不開視窗、不需要顯示器，"
                                       "依下列順序執行指定的工作，每項工作在標準輸出印一行結果。"),
        QString(),
        QStringLiteral("選項:"),
    };
    for (const Step& step : all)
        lines << helpEntry(step.option, step.operands);
    for (const QCommandLineOption* option : {&onlineOption(), &pendingOption(), &dateOption(),
                                             &dataFolderOption(), &helpOption(), &versionOption()})
        lines << helpEntry(*option);
    lines << QString() << QStringLiteral("結束代碼:") << QStringLiteral("  0  完成")
          << QStringLiteral("  2  選項錯誤")
          << QStringLiteral(
                 "  3  設定檔或資料庫無法使用 (或沒有營業日)；--check 發現妨礙作業的問題")
          << QStringLiteral("  4  讀取點單失敗") << QStringLiteral("  5  上傳失敗")
          << QStringLiteral("  6  日報表無法寫入")
          << QStringLiteral("  7  設定值未寫入 (設定檔未變更)");
    lines << QString() << QStringLiteral("環境變數:")
          << QStringLiteral("  %1").arg(QLatin1String(kDataFolderVariable))
          << QStringLiteral("      資料夾，與 --data-folder 相同 (--data-folder 優先)");
    lines << QString() << QStringLiteral("檔案 (在資料夾中):") << QStringLiteral("  ROZAV.INI")
          << QStringLiteral("      設定檔，Big5 編碼，[PARAM] 段")
          << QStringLiteral("  ROZAV.LOG, ROZAV.ERR")
          << QStringLiteral("      記錄檔與錯誤記錄檔，只附加；啟動時超過 100 KB 就刪除");
    return lines.join(QLatin1Char('\n'));
}

// The options the parser did not know as they were typed, dashes included.
QString asGiven(const QStringList& unknownNames, const QStringList& arguments) {
    QStringList given;
    for (const QString& name : unknownNames) {
        QString shown = name;
        for (const QString& argument : arguments.mid(1)) {
            const QString option = argument.section(QLatin1Char('='), 0, 0);
            qsizetype dashes = 0;
            while (dashes < option.size() && option.at(dashes) == QLatin1Char('-'))
                ++dashes;
            if (dashes > 0 && option.mid(dashes) == name) {
                shown = option;
                break;
            }
        }
        given << shown;
    }
    return given.join(QStringLiteral(", "));
}

int usageError(const QString& text) {
    complain(text);
    complain(QStringLiteral("請執行 %1 --help 查看用法").arg(globals().ExeName));
    return ExitCode::kUsage;
}

// The window's start-up without the window. Each step has already told its own failures on
// standard error and in the error log; this only decides whether the work can go on.
int startWorkstation(const QString& dataFolder) {
    try {
        StartWithoutWindow(dataFolder);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("sub_Main"), failure);
        report(QStringLiteral("啟動: 失敗，") + failure.message);
        return ExitCode::kUnusable;
    }
    QString missing;
    if (!FileExists(globals().IniFile))
        missing = QStringLiteral("找不到設定檔 ") + globals().IniFile;
    else if (!sharedConnection().isOpen())
        missing = QStringLiteral("無法連線資料庫");
    else if (posSettings().BusinessDate.isEmpty())
        missing = QStringLiteral("沒有營業日");
    if (missing.isEmpty())
        return ExitCode::kOk;
    report(QStringLiteral("啟動: 失敗，") + missing);
    return ExitCode::kUnusable;
}

// After a step fails the later ones are not run: an upload after a failed read would hand over
// an incomplete day. Each still gets its line "<title>: 未執行". The workstation starts just
// before the first step that needs it, so the steps before it (the check) see the installation
// as it is; a start that fails ends the run, its line "啟動: 失敗" standing for the steps that
// needed it.
int runChosen(const std::vector<const Step*>& chosen, const Invocation& invocation) {
    int code = ExitCode::kOk;
    bool started = false;
    for (const Step* step : chosen) {
        if (code == ExitCode::kOk && step->needs == Needs::Workstation && !started) {
            started = true;
            if (const int startCode = startWorkstation(invocation.dataFolder);
                startCode != ExitCode::kOk)
                return startCode;
        }
        if (code == ExitCode::kOk)
            code = step->run(invocation);
        else
            report(step->title + QStringLiteral(": 未執行"));
    }
    return code;
}

// --set takes the two arguments after it as they are, before the parser sees them: a value may
// begin with "-" (an offset of -5) or hold blanks. The option itself stays for the parser.
std::optional<QString> takeSetArguments(QStringList& arguments, Invocation& invocation) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break; // what follows is no option
        if (argument != QLatin1String("--set") && argument != QLatin1String("-set"))
            continue;
        if (i + 2 >= arguments.size())
            return QStringLiteral("--set 之後要有 KEY 與 VALUE 兩個引數");
        invocation.setKey = arguments.at(i + 1);
        invocation.setValue = arguments.at(i + 2);
        arguments.remove(i + 1, 2);
        break;
    }
    return std::nullopt;
}

int runSteps(QStringList arguments) {
    const std::vector<Step> all = steps();
    Invocation invocation;
    if (const std::optional<QString> problem = takeSetArguments(arguments, invocation))
        return usageError(*problem);
    QCommandLineParser& parser = invocation.parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    parser.addOption(onlineOption());
    parser.addOption(pendingOption());
    parser.addOption(dateOption());
    parser.addOption(dataFolderOption());
    for (const Step& step : all)
        parser.addOption(step.option);
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return usageError(QStringLiteral("不明的選項: ") +
                              asGiven(parser.unknownOptionNames(), arguments));
        return usageError(QStringLiteral("選項錯誤: ") + parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("多餘的引數: ") +
                          parser.positionalArguments().join(QLatin1Char(' ')));
    if (parser.isSet(helpOption())) {
        report(helpText(all));
        return ExitCode::kOk;
    }
    if (parser.isSet(versionOption())) {
        report(versionText());
        return ExitCode::kOk;
    }

    std::vector<const Step*> chosen;
    for (const Step& step : all)
        if (parser.isSet(step.option))
            chosen.push_back(&step);
    if (parser.isSet(onlineOption()) && !parser.isSet(QStringLiteral("check")))
        return usageError(QStringLiteral("--online 只能與 --check 一起使用"));
    if (parser.isSet(pendingOption()) && !parser.isSet(QStringLiteral("upload")))
        return usageError(QStringLiteral("--pending 只能與 --upload 一起使用"));
    if (parser.isSet(dateOption()) && !parser.isSet(reportOption()))
        return usageError(QStringLiteral("--date 只能與 --report 一起使用"));
    if (parser.isSet(dateOption()) && !reportDate(parser).isValid())
        return usageError(QStringLiteral("--date 不是日期: %1 (請寫成 YYYY/MM/DD)")
                              .arg(parser.value(dateOption())));
    if (chosen.empty())
        return usageError(hasDisplay()
                              ? QStringLiteral("沒有指定要執行的工作")
                              : QStringLiteral("沒有顯示器 (未設定 DISPLAY)，無法開啟作業視窗"));
    invocation.dataFolder = dataFolder(parser.value(dataFolderOption()));
    return runChosen(chosen, invocation);
}

} // namespace

bool isCommandLineRun(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return !hasDisplay() || !windowDataFolder(arguments);
}

namespace {

// Whether the arguments ask for the report, looked at before any application object exists.
bool asksForReport(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const char* form : {"--report", "-report"})
            if (argument == form || argument.startsWith(QByteArray(form) + '='))
                return true;
    }
    return false;
}

// While the window system's side of Qt starts, it looks in the user's runtime folder for the
// mark of a sandbox; a scheduler's run (cron, a systemd service) has no runtime folder, and Qt's
// warning that it falls back to one of its own would reach standard error on every run.
QtMessageHandler otherMessages = nullptr;

void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (otherMessages && !message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        otherMessages(type, context, message);
}

// Laying out and drawing the report's text needs a QGuiApplication; the offscreen platform gives
// it one without any display. Every other command needs only the core.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[]) {
    if (!asksForReport(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    otherMessages = qInstallMessageHandler(withoutRuntimeFolderWarning);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(otherMessages);
    registerFontSubstitutions();
    return app;
}

} // namespace

int runCommandLine(int argc, char* argv[]) {
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    useUtf8Console();
    ConsoleDialogs console;
    setDialogs(&console);
    const int code = runSteps(app->arguments());
    setDialogs(nullptr);
    return code;
}
