#include "start/commandline.h"

#include "base/errorlog.h"
#include "base/fonts.h"
#include "base/globals.h"
#include "base/utils.h"
#include "base/version.h"
#include "db/dbclient.h"
#include "db/params.h"
#include "pos/qd3.h"
#include "print/dayreportdocument.h"
#include "start/bmrozav.h"
#include "start/consoledialogs.h"
#include "upload/hostupload.h"
#include "vouchers/dayreport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One summary line on standard output, in the console's encoding.
void report(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void complain(const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

// What a step needs before it runs.
enum class Needs {
    Nothing,     // runs on the command line alone
    Workstation, // the settings, database and POS settings of the window's start-up
};

// One thing the command line can be asked to do. Steps run in the order of the table below,
// whatever the order of their options, and the first that fails ends the run with its code.
struct Step {
    QString title; // how its summary line begins
    QCommandLineOption option;
    Needs needs;
    // Does the work, prints the step's summary line and gives an exit code.
    std::function<int(const QCommandLineParser&)> run;
};

// The upload as the window's 上傳 does it, except that it always asks the host directly: nobody
// is at a browser, and only the host's answer can tell a scheduler that the day arrived.
int uploadDay(const QCommandLineParser&) {
    const QString businessDate = posSettings().BusinessDate;
    try {
        QString host;
        getParamValue(QStringLiteral("HS_DBSource"), host);
        UploadRequest request =
            prepareUpload(readUploadSettings(globals().IniFile), host.trimmed(), businessDate);
        request.mode = UploadMode::Direct;
        const UploadOutcome outcome = runUpload(request);
        if (!outcome.succeeded())
            throw outcome.failure();
        report(QStringLiteral("上傳: 完成，營業日 %1，%2").arg(businessDate, outcome.text()));
        return ExitCode::kOk;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("CommandLine_Upload"), failure);
        report(QStringLiteral("上傳: 失敗，營業日 %1，%2").arg(businessDate, failure.message));
        return ExitCode::kUploadFailed;
    }
}

const QCommandLineOption& reportOption() {
    static const QCommandLineOption option(QStringLiteral("report"),
                                           QStringLiteral("把營業日的日報表寫成 PDF 檔"),
                                           QStringLiteral("FILE.pdf"));
    return option;
}

// The end-of-day report as the window's 日報表 shows it, written as a PDF. A database that cannot
// answer its statements is as unusable as one that cannot be opened; a file that cannot be
// written is the report's own failure, and nothing half-written is left under its name.
int writeDayReport(const QCommandLineParser& parser) {
    const QString businessDate = posSettings().BusinessDate;
    const QString path = parser.value(reportOption());
    DayReport day;
    try {
        day = buildBusinessDayReport();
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
    static const QCommandLineOption option({QStringLiteral("v"), QStringLiteral("version")},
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

QString optionNames(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    if (!option.valueName().isEmpty())
        names.last() += QLatin1Char(' ') + option.valueName();
    return names.join(QStringLiteral(", "));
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
    QList<const QCommandLineOption*> options;
    for (const Step& step : all)
        options << &step.option;
    options << &helpOption() << &versionOption();
    for (const QCommandLineOption* option : options)
        lines << QStringLiteral("  %1\n      %2").arg(optionNames(*option), option->description());
    lines << QString() << QStringLiteral("結束代碼:") << QStringLiteral("  0  完成")
          << QStringLiteral("  2  選項錯誤")
          << QStringLiteral("  3  設定檔或資料庫無法使用 (或沒有營業日)")
          << QStringLiteral("  4  讀取點單失敗") << QStringLiteral("  5  上傳失敗")
          << QStringLiteral("  6  日報表無法寫入");
    return lines.join(QLatin1Char('\n'));
}

int usageError(const QString& text) {
    complain(text);
    complain(QStringLiteral("請執行 %1 --help 查看用法").arg(globals().ExeName));
    return ExitCode::kUsage;
}

// The window's start-up without the window. Each step has already told its own failures on
// standard error and in the error log; this only decides whether the work can go on.
int startWorkstation() {
    try {
        StartWithoutWindow(QCoreApplication::applicationDirPath());
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("sub_Main"), failure);
        return ExitCode::kUnusable;
    }
    QString missing;
    if (!FileExists(globals().IniFile))
        missing = QStringLiteral("找不到設定檔 ") + globals().IniFile;
    else if (!gCNT().isOpen())
        missing = QStringLiteral("無法連線資料庫");
    else if (posSettings().BusinessDate.isEmpty())
        missing = QStringLiteral("沒有營業日");
    if (missing.isEmpty())
        return ExitCode::kOk;
    report(QStringLiteral("啟動: 失敗，") + missing);
    return ExitCode::kUnusable;
}

bool needsWorkstation(const std::vector<const Step*>& chosen) {
    return std::any_of(chosen.begin(), chosen.end(),
                       [](const Step* step) { return step->needs == Needs::Workstation; });
}

// After a step fails the later ones are not run: an upload after a failed read would hand over
// an incomplete day. Each still gets its line, so the output always has one line per step.
int runChosen(const std::vector<const Step*>& chosen, const QCommandLineParser& parser) {
    if (needsWorkstation(chosen))
        if (const int code = startWorkstation(); code != ExitCode::kOk)
            return code;
    int code = ExitCode::kOk;
    for (const Step* step : chosen) {
        if (code == ExitCode::kOk)
            code = step->run(parser);
        else
            report(step->title + QStringLiteral(": 未執行"));
    }
    return code;
}

int runSteps(const QStringList& arguments) {
    const std::vector<Step> all = steps();
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    for (const Step& step : all)
        parser.addOption(step.option);
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return usageError(QStringLiteral("不明的選項: ") +
                              parser.unknownOptionNames().join(QStringLiteral(", ")));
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
    if (chosen.empty())
        return usageError(QStringLiteral("沒有指定要執行的工作"));
    return runChosen(chosen, parser);
}

} // namespace

bool isCommandLineRun(int argc) {
    return argc > 1;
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

// Laying out and drawing the report's text needs a QGuiApplication; the offscreen platform gives
// it one without any display. Every other command needs only the core.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[]) {
    if (!asksForReport(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    registerFontSubstitutions();
    return app;
}

} // namespace

int runCommandLine(int argc, char* argv[]) {
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    ConsoleDialogs console;
    setDialogs(&console);
    const int code = runSteps(app->arguments());
    setDialogs(nullptr);
    return code;
}
