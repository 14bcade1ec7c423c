#include "workstation/fmrozav.h"

#include "base/clock.h"
#include "base/errorlog.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/utils.h"
#include "base/version.h"
#include "db/aplog.h"
#include "db/dbclient.h"
#include "platform/platform.h"
#include "ports/dialogsport.h"
#include "pos/qd3.h"
#include "print/frmprint.h"
#include "vouchers/dayreport.h"
#include "vouchers/workstationswitches.h"
#include "widgets/dispelamsg.h"
#include "widgets/editinggrid.h"
#include "widgets/statuspanel.h"
#include "widgets/vouchergrid.h"
#include "workstation/busywindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace {

// The window's layout is kept in twips, as the suite's windows are drawn.
constexpr double kWidthTwips = 10440;
constexpr double kHeightTwips = 7155;

const QColor kButtonGrey(192, 192, 192);

// After an upload the host's page gets this long to open before the window takes input again.
constexpr int kUploadWaitMs = 5000;

// The program file: the folder, the executable's name and the system's suffix for programs.
QString programFile() {
    return joinPath(globals().ProgramFolder, globals().ExeName + executableSuffix());
}

QFrame* makePanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* makeHeaderLabel(QWidget* parent, const QString& text, const QFont& font,
                        const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter); // no background of its own: the band shows through
    label->setGeometry(geometry);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(QFont(QStringLiteral("細明體"), 12));
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, kButtonGrey);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    button->setGeometry(geometry);
    return button;
}

QWidget* makePage(const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

void placeGrid(EditingGrid* grid, QWidget* page, const QString& name, const QRect& geometry) {
    grid->setParent(page);
    grid->setObjectName(name);
    grid->setGeometry(geometry);
}

} // namespace

fmROZAV::fmROZAV(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , fgBE(new EditingGrid)
    , fgVR(new EditingGrid)
    , elaMsg(new StatusPanel)
    , vouchers_(sharedConnection())
    , prompts(*elaMsg, sharedConnection())
    , records(vouchers_, {*fgBE, *fgVR}, prompts, *elaMsg, [this] { return shownVoucherPage(); })
    , editing(*fgBE, vouchers_, *elaMsg, prompts) {
    setObjectName(QStringLiteral("fmROZAV"));
    setWindowTitle(QStringLiteral("fmROZAV"));
    setFont(QFont(QStringLiteral("新細明體"), 12));
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    buildHeader();
    buildWorkArea();
    buildStatusBand();
    // The grids have their columns from the start, so a window whose load cannot reach the
    // database still shows them; the load sets them up afresh before it lists the day.
    showVoucherPages();
    addShortcuts();
}

void fmROZAV::buildHeader() {
    elaHead = makePanel(this, rectFromTwips(0, 0, 10440, 495));
    elaHead->setObjectName(QStringLiteral("elaHead"));
    QFont times(QStringLiteral("Times New Roman"));
    times.setPointSizeF(15.75);
    lblHead[0] =
        makeHeaderLabel(elaHead, QStringLiteral("ROZAV"), times, rectFromTwips(90, 120, 1725, 330));
    lblHead[1] = makeHeaderLabel(elaHead, kProgramTitle, QFont(QStringLiteral("細明體"), 18),
                                 rectFromTwips(2820, 75, 3900, 405));
    lblHead[2] = makeHeaderLabel(elaHead, QStringLiteral("2000/00/00"), times,
                                 rectFromTwips(6825, 120, 3525, 330));
    for (int i = 0; i < int(lblHead.size()); ++i)
        lblHead[i]->setObjectName(QStringLiteral("lblHead%1").arg(i));
}

void fmROZAV::buildWorkArea() {
    auto* workArea = makePanel(this, rectFromTwips(0, 495, 10440, 6105));
    workArea->setObjectName(QStringLiteral("vsElastic1"));
    buildTabs(workArea);

    cmdUpLoad = makeButton(workArea, QStringLiteral("cmdUpLoad"), QStringLiteral("上傳"),
                           rectFromTwips(60, 5370, 1350, 600));
    cmdReadOrder = makeButton(workArea, QStringLiteral("cmdReadOrder"), QStringLiteral("讀取點單"),
                              rectFromTwips(1470, 5370, 1350, 600));
    cmdDayReport = makeButton(workArea, QStringLiteral("cmdDayReport"), QStringLiteral("日報表"),
                              rectFromTwips(2880, 5370, 1350, 600));
    cmdAddNew = makeButton(workArea, QStringLiteral("cmdAddNew"), QStringLiteral("新增"),
                           rectFromTwips(6150, 5400, 1350, 600));
    cmdUpdate = makeButton(workArea, QStringLiteral("cmdUpdate"), QStringLiteral("單筆修改"),
                           rectFromTwips(7530, 5400, 1350, 600));
    cmdDelete = makeButton(workArea, QStringLiteral("cmdDelete"), QStringLiteral("刪除"),
                           rectFromTwips(8970, 5400, 1350, 600));
    connect(cmdUpLoad, &QPushButton::clicked, this, &fmROZAV::cmdUpLoad_Click);
    connect(cmdReadOrder, &QPushButton::clicked, this, &fmROZAV::cmdReadOrder_Click);
    connect(cmdDayReport, &QPushButton::clicked, this, &fmROZAV::cmdDayReport_Click);
    connect(cmdAddNew, &QPushButton::clicked, this, &fmROZAV::cmdAddNew_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &fmROZAV::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &fmROZAV::cmdDelete_Click);
}

void fmROZAV::buildTabs(QWidget* workArea) {
    tabPage = new QTabWidget(workArea);
    tabPage->setObjectName(QStringLiteral("tabPage"));
    tabPage->setGeometry(rectFromTwips(0, 0, 10365, 5265));

    QWidget* staffPage = makePage(QStringLiteral("elapage0"));
    placeGrid(fgBE, staffPage, QStringLiteral("fgBE"), rectFromTwips(120, 90, 10005, 4515));
    QWidget* giftPage = makePage(QStringLiteral("elapage1"));
    placeGrid(fgVR, giftPage, QStringLiteral("fgVR"), rectFromTwips(60, 120, 10095, 4425));

    QWidget* optionsPage = makePage(QStringLiteral("vsElastic2"));
    chkAutoRead = new QCheckBox(QStringLiteral("程式啟動時自動讀取點單資料"), optionsPage);
    chkAutoRead->setObjectName(QStringLiteral("chkAutoRead"));
    chkAutoRead->setGeometry(rectFromTwips(270, 120, 3795, 585));
    // The staff-coupon switch is kept in the store only: the box is never shown.
    chkNoReadBE = new QCheckBox(QStringLiteral("不自動讀取員工點券"), optionsPage);
    chkNoReadBE->setObjectName(QStringLiteral("chkNoReadBE"));
    chkNoReadBE->setGeometry(rectFromTwips(270, 780, 5295, 585));
    chkNoReadBE->hide();

    tabPage->addTab(staffPage, QStringLiteral("員工點券"));
    tabPage->addTab(giftPage, QStringLiteral("禮券"));
    tabPage->addTab(optionsPage, QStringLiteral("選項"));

    connect(tabPage, &QTabWidget::currentChanged, this, &fmROZAV::tabPage_Switch);
    connect(chkAutoRead, &QCheckBox::toggled, this, [this](bool ticked) {
        saveSwitchTicked(QStringLiteral("fmROZAV_chkAutoRead_Click"), WorkstationSwitch::AutoRead,
                         ticked);
    });
    connect(chkNoReadBE, &QCheckBox::toggled, this, [this](bool ticked) {
        saveSwitchTicked(QStringLiteral("fmROZAV_chkNoReadBE_Click"),
                         WorkstationSwitch::NoReadStaffCoupons, ticked);
    });
}

void fmROZAV::buildStatusBand() {
    elaSBar = makePanel(this, rectFromTwips(0, 6600, 10440, 555));
    elaSBar->setObjectName(QStringLiteral("elaSBar"));
    elaMsg->setParent(elaSBar);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));
    elaMsg->setGeometry(rectFromTwips(60, 105, 9090, 360));
    connect(elaMsg, &StatusPanel::clicked, this, [this] { elaMsg->setCaption(QString()); });
    cmdExit = makeButton(elaSBar, QStringLiteral("cmdExit"), QStringLiteral("&Z結束"),
                         rectFromTwips(9270, 60, 1050, 450));
    connect(cmdExit, &QPushButton::clicked, this, &fmROZAV::cmdExit_Click);
}

// The gift-voucher grid is changed only through the buttons; the staff-coupon grid is completed
// in place: bill and amount are fixed, the company, staff code and coupon number are typed.
void fmROZAV::showVoucherPages() {
    showVouchers(*fgVR, vouchers_.giftVouchers);
    showVouchers(*fgBE, vouchers_.staffCoupons);
    vouchers_.betweenSteps = [] { processPendingEvents(); };
    vouchers_.showRefusal = [this](const QString& text) { DispElaMsg(*elaMsg, text); };
}

void fmROZAV::fitVoucherColumns() {
    fgVR->fitColumns();
    fgBE->fitColumns();
}

// Keys for a cashier without a mouse. The captions stay as they are; the tool tips name the keys.
void fmROZAV::addShortcuts() {
    const std::pair<QPushButton*, QKeyCombination> keys[] = {
        {cmdAddNew, Qt::ALT | Qt::Key_A},    {cmdUpdate, Qt::ALT | Qt::Key_U},
        {cmdDelete, Qt::ALT | Qt::Key_D},    {cmdReadOrder, Qt::ALT | Qt::Key_R},
        {cmdDayReport, Qt::ALT | Qt::Key_P}, {cmdUpLoad, Qt::ALT | Qt::Key_S},
    };
    for (const auto& [button, key] : keys) {
        button->setShortcut(QKeySequence(key));
        button->setToolTip(button->shortcut().toString(QKeySequence::NativeText));
    }
    auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextTab, &QShortcut::activated, this,
            [this] { tabPage->setCurrentIndex((tabPage->currentIndex() + 1) % tabPage->count()); });
    auto* previousTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previousTab, &QShortcut::activated, this, [this] {
        tabPage->setCurrentIndex((tabPage->currentIndex() + tabPage->count() - 1) %
                                 tabPage->count());
    });
    // Tab goes through the page shown, then the buttons from left to right.
    QWidget* chain[] = {tabPage,      fgBE,      fgVR,      chkAutoRead, cmdUpLoad, cmdReadOrder,
                        cmdDayReport, cmdAddNew, cmdUpdate, cmdDelete,   cmdExit};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

fmROZAV::Page fmROZAV::currentPage() const {
    return Page(tabPage->currentIndex());
}

// The voucher page the add, change and delete buttons act on; none on the options page.
std::optional<PayCode> fmROZAV::shownVoucherPage() const {
    switch (currentPage()) {
    case StaffCouponPage:
        return PayCode::StaffCoupon;
    case GiftVoucherPage:
        return PayCode::GiftVoucher;
    case OptionsPage:
        break;
    }
    return std::nullopt;
}

bool fmROZAV::load() {
    try {
        showFileDate();
        showVersion();
        showToday();
        processPendingEvents();
        uploadSettings = readUploadSettings(globals().IniFile);
        loadDay();
        if (ending)
            return false;
        elaMsg->setCaption(lblHead[0]->toolTip());
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("Form_Load"), failure);
    }
    return true;
}

void fmROZAV::showFileDate() {
    const QString file = programFile();
    if (!FileExists(file))
        return;
    const QDateTime modified = QFileInfo(file).lastModified();
    lblHead[0]->setToolTip(QStringLiteral("檔案日期:") +
                           QLocale().toString(modified, QLocale::ShortFormat));
}

void fmROZAV::showVersion() {
    lblHead[1]->setToolTip(QStringLiteral("V%1.%2.%3")
                               .arg(Version::kMajor)
                               .arg(Version::kMinor)
                               .arg(Version::kRevision));
}

void fmROZAV::showToday() {
    lblHead[2]->setText(DBDateDisp(Clock::today()));
}

// The second half of the load. A failure skips what is left of it, but never the printer check.
void fmROZAV::loadDay() {
    try {
        day = WorkstationDay::prepare(sharedConnection(), WorkstationDay::Table::Make);
        vouchers_.outletCode = day.outletCode;
        showMissingSettings();
        // An absent switch takes its default; ticking a box saves it again (its toggle is its
        // click).
        chkNoReadBE->setChecked(day.skipStaffCoupons);
        chkAutoRead->setChecked(day.autoRead);
        if (!day.tableReady) {
            // Without the voucher table the program cannot work: it ends once the user has read
            // why, and not even the printer check runs.
            dialogs().notice(QStringLiteral(" 資料庫未建立 "));
            ending = true;
            return;
        }
        vouchers_.giftVouchers.clear();
        vouchers_.staffCoupons.clear();
        vouchers_.listDay();
        fitVoucherColumns();
        traceOpenDays();
        if (chkAutoRead->isChecked())
            cmdReadOrder_Click();
        tabPage->setCurrentIndex(StaffCouponPage);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("InitForm"), failure);
    }
    checkPrinter();
}

void fmROZAV::showMissingSettings() {
    if (day.outletCode.isEmpty())
        dialogs().notice(QStringLiteral("未設定參數-店家代碼(xxParam.OUTLET)"));
    if (day.hostAddress.isEmpty())
        dialogs().notice(QStringLiteral("未設定歐恩系統主機IP，無法上傳票券資料") +
                         QStringLiteral(" ( xxParam.HS_DBSource) "));
}

// Earlier days the host has not taken are named in the trace log, not on the cashier's screen:
// the closing-time upload with --pending, or whoever looks after the workstation, hands them
// over. The window goes on as it would without them, also when the question fails.
void fmROZAV::traceOpenDays() {
    QDateTime businessDay;
    if (!uploadSettings.pendingDays || !parseDateText(posSettings().BusinessDate, businessDay))
        return;
    try {
        QStringList days;
        for (const OpenDay& open :
             VoucherStore(sharedConnection())
                 .openDaysBefore(businessDay.date(), *uploadSettings.pendingDays))
            days << open.text();
        if (!days.isEmpty())
            WriteLog(QStringLiteral("未上傳的營業日: ") + days.join(QStringLiteral("；")));
    } catch (const Failure& failure) {
        ErrLog(QStringLiteral("fmROZAV_OpenDays"), failure);
    }
}

// The check warns on its own; nothing it meets keeps the window from opening.
void fmROZAV::checkPrinter() {
    try {
        frmPrint::instance().CheckSysPrinter();
    } catch (...) {
    }
}

void fmROZAV::tabPage_Switch(int newTab) {
    const bool editing = newTab != OptionsPage;
    cmdAddNew->setVisible(editing);
    cmdUpdate->setVisible(editing);
    cmdDelete->setVisible(editing);
}

void fmROZAV::saveSwitchTicked(const QString& logName, WorkstationSwitch which, bool ticked) {
    try {
        saveSwitch(which, ticked);
    } catch (const Failure& failure) {
        ErrLogMsg(logName, failure);
    }
}

void fmROZAV::cmdReadOrder_Click() {
    if (const std::optional<QString> problem = businessDateProblem(posSettings().BusinessDate)) {
        dialogs().notice(*problem);
        return;
    }
    BusyWindow busy(this);
    vouchers_.skipStaffCoupons = chkNoReadBE->isChecked();
    vouchers_.readDay(QStringLiteral("fmROZAV_cmdReadOrder_Click"));
    fitVoucherColumns();
}

void fmROZAV::cmdDayReport_Click() {
    try {
        BusyWindow busy(this);
        frmPrint::instance().showReport(buildBusinessDayReport());
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdDayReport_Click"), failure);
    }
}

void fmROZAV::cmdUpLoad_Click() {
    try {
        const UploadRequest request =
            prepareUpload(uploadSettings, day.hostAddress, posSettings().BusinessDate);
        const UploadOutcome outcome = uploadWhileBusy(request);
        if (!outcome.succeeded()) {
            DispElaMsg(*elaMsg, QStringLiteral("上傳失敗"));
            throw outcome.failure();
        }
        DispElaMsg(*elaMsg, QStringLiteral("上傳完成"));
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdUpLoad_Click"), failure);
    }
}

// The window takes no input until the upload is over, and keeps repainting while it waits.
UploadOutcome fmROZAV::uploadWhileBusy(const UploadRequest& request) {
    BusyWindow busy(this);
    const UploadOutcome outcome = runUpload(request);
    if (outcome.succeeded() && request.mode == UploadMode::Browser)
        waitWithEvents(kUploadWaitMs); // the browser is not watched: give it its time
    return outcome;
}

void fmROZAV::cmdAddNew_Click() {
    records.addNew();
}

void fmROZAV::cmdUpdate_Click() {
    records.updateCurrent();
}

void fmROZAV::cmdDelete_Click() {
    records.deleteCurrent();
}

void fmROZAV::cmdExit_Click() {
    if (confirmExit())
        endProgram();
}

bool fmROZAV::confirmExit() {
    elaMsg->setCaption(QString());
    return dialogs().question(QStringLiteral("確定要離開嗎?"), kProgramTitle);
}

void fmROZAV::endProgram() {
    ending = true;
    close();
}

void fmROZAV::closeEvent(QCloseEvent* event) {
    if (!ending) {
        // While a long action runs the window takes no input, a close request included.
        // Otherwise the request asks the exit question (the exit button is always enabled);
        // the window stays open unless the answer is Yes.
        const bool refused = !isEnabled() || (cmdExit->isEnabledTo(this) && !confirmExit());
        if (refused) {
            event->ignore();
            return;
        }
    }
    ending = true;
    event->accept();
    QCoreApplication::quit();
}
