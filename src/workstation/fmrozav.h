#pragma once

#include "upload/hostupload.h"
#include "vouchers/dayvouchers.h"
#include "vouchers/workstationday.h"
#include "vouchers/workstationswitches.h"
#include "workstation/couponrecords.h"
#include "workstation/recordprompts.h"
#include "workstation/staffcouponediting.h"

#include <QWidget>

#include <array>

class EditingGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class StatusPanel;

// fmROZAV, the workstation window: the program's one working window. Start-up creates it, runs
// its load before it is first shown, and from then on the program lives on its events: the read
// of the day's orders, the upload of the business date, the tabs, the two stored switches and
// the exit question. The program ends only through that question.
//
// The gift vouchers (tab 禮券) and staff coupons (tab 員工點券) of the business date are held in
// two grids, each showing a page of DayVouchers (dayvouchers.h), which reads, lists and stores
// them; the pages' columns are described once, in vouchermodel.h. The add, change and delete
// buttons act on the grid of the current tab (couponrecords.h); the staff-coupon grid is also
// completed in place (staffcouponediting.h).
//
// Without a mouse: Tab moves between the cells of the staff-coupon grid, so the buttons of the
// day's work answer to shortcuts as well (新增 Alt+A, 單筆修改 Alt+U, 刪除 Alt+D, 讀取點單
// Alt+R, 日報表 Alt+P, 上傳 Alt+S, 結束 Alt+Z), and Ctrl+Tab / Ctrl+Shift+Tab switch the tabs from
// anywhere.
class fmROZAV : public QWidget {
    Q_OBJECT
public:
    explicit fmROZAV(QWidget* parent = nullptr);

    // Form_Load: the load steps, run once before the window is first shown. False when the
    // program is to end at once (the voucher table can neither be found nor made).
    bool load();

    // What the editing flows work with.
    enum Page { StaffCouponPage, GiftVoucherPage, OptionsPage };
    Page currentPage() const;
    EditingGrid& staffCoupons() const { return *fgBE; }
    EditingGrid& giftVouchers() const { return *fgVR; }
    StatusPanel& statusPanel() const { return *elaMsg; }
    const QString& outletCode() const { return day.outletCode; }
    const QString& hostAddress() const { return day.hostAddress; }
    DayVouchers& vouchers() { return vouchers_; }

    // The buttons' routines.
    void cmdReadOrder_Click(); // fmROZAV_cmdReadOrder_Click: the read of the day's orders
    void cmdUpLoad_Click();    // fmROZAV_cmdUpLoad_Click: the upload of the business date
    void cmdDayReport_Click(); // the day's voucher report in the report window
    void cmdAddNew_Click();    // fmROZAV_cmdAddNew_Click
    void cmdUpdate_Click();    // fmROZAV_cmdUpdate_Click
    void cmdDelete_Click();    // fmROZAV_cmdDelete_Click
    void cmdExit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildWorkArea();
    void buildTabs(QWidget* workArea);
    void buildStatusBand();
    void showVoucherPages();
    void fitVoucherColumns();
    std::optional<PayCode> shownVoucherPage() const;
    void addShortcuts();

    void showFileDate();
    void showVersion();
    void showToday();
    void loadDay(); // InitForm
    void showMissingSettings();
    void traceOpenDays();
    void checkPrinter();
    UploadOutcome uploadWhileBusy(const UploadRequest& request);

    void tabPage_Switch(int newTab);
    void saveSwitchTicked(const QString& logName, WorkstationSwitch which, bool ticked);

    bool confirmExit();
    void endProgram();

    QFrame* elaHead = nullptr;
    std::array<QLabel*, 3> lblHead{};
    QTabWidget* tabPage = nullptr;
    EditingGrid* fgBE = nullptr;
    EditingGrid* fgVR = nullptr;
    QCheckBox* chkAutoRead = nullptr;
    QCheckBox* chkNoReadBE = nullptr;
    QPushButton* cmdUpLoad = nullptr;
    QPushButton* cmdReadOrder = nullptr;
    QPushButton* cmdDayReport = nullptr;
    QPushButton* cmdAddNew = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QFrame* elaSBar = nullptr;
    StatusPanel* elaMsg = nullptr;
    QPushButton* cmdExit = nullptr;

    WorkstationDay day; // OutletCode and HostAddress among it
    UploadSettings uploadSettings;
    DayVouchers vouchers_;
    RecordPrompts prompts;
    CouponRecords records;
    StaffCouponEditing editing;
    bool ending = false;
};
