#include "workstation/staffcouponediting.h"

#include "base/errorlog.h"
#include "ports/dialogsport.h"
#include "vouchers/dayvouchers.h"
#include "widgets/dispelamsg.h"
#include "widgets/flexgrid.h"
#include "widgets/statuspanel.h"
#include "workstation/couponrecords.h"
#include "workstation/vouchercolumns.h"

#include <QKeyEvent>

namespace {

struct LengthRule {
    int col;
    int longest;
    const char16_t* refusal;
};

constexpr LengthRule kLengthRules[] = {
    {BECol::Company, 4, u"公司簡碼不可超過四碼"},
    {BECol::Staff, 6, u"員工代號不可以超過六碼"},
    {BECol::Coupon, 6, u"點券編號不可以超過六碼"},
};

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

StaffCouponEditing::StaffCouponEditing(FlexGrid& fgBE, StatusPanel& panel, CouponRecords& records,
                                       DayVouchers& vouchers)
    : grid(fgBE)
    , panel(panel)
    , records(records)
    , vouchers(vouchers) {}

// Enter is taken and answered with a Tab, so it never opens an editor nor types anything.
// F1 on the company of a data row picks the company, stores the row and moves on.
bool StaffCouponEditing::keyDown(QKeyEvent* event) {
    const bool f1 = event->key() == Qt::Key_F1;
    if (!isEnter(event) && !f1)
        return false;
    try {
        if (isEnter(event))
            grid.queueTab();
        const int row = grid.row();
        const int col = grid.col();
        const bool dataCell = grid.rows() > 1 && row >= 1 && row <= grid.rows() - 1 && col >= 1 &&
                              col <= grid.cols() - 1;
        if (f1 && dataCell && col == BECol::Company && pickCompany(row)) {
            AfterEdit(row, col);
            grid.queueTab();
        }
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgcol_keyDown"), failure);
    }
    return true;
}

// The editor's own Enter commits the text first; the Tab queued here moves on afterwards, and
// is dropped when the text was refused.
bool StaffCouponEditing::keyDownEdit(QKeyEvent* event) {
    if (isEnter(event))
        grid.queueTab();
    return false;
}

// The upload mark is never the cursor's: Tab from the coupon number comes back to the company.
void StaffCouponEditing::currentCellChanged(int row, int col) {
    if (col == BECol::ORNFlag)
        grid.setCurrentCell(row, BECol::Company);
}

bool StaffCouponEditing::BeforeEdit(int row, int col) {
    try {
        panel.setCaption(QString());
        if (refuseMarkedRow(row))
            return false;
        if (col == BECol::ORNFlag || col == BECol::Status) {
            DispElaMsg(panel, QStringLiteral("不可以輸入"));
            return false;
        }
        return true;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgBE_BeforeEdit"), failure);
        return false;
    }
}

bool StaffCouponEditing::ValidateEdit(int row, int col, const QString& text) {
    try {
        for (const LengthRule& rule : kLengthRules) {
            if (rule.col == col && characterCount(text) > rule.longest) {
                DispElaMsg(panel, QString::fromUtf16(rule.refusal));
                return false;
            }
        }
        // A coupon number is held once per bill, as the add and change buttons hold it.
        const VoucherModel& coupons = vouchers.staffCoupons;
        if (col == BECol::Coupon && row >= 1 && row <= coupons.count()) {
            const int other = coupons.findRow(voucherKey(coupons.at(row - 1).bill, text));
            if (other >= 0 && other != row - 1) {
                DispElaMsg(panel, QStringLiteral("此記錄已輸入，請先刪除之前的記錄"));
                return false;
            }
        }
        return true;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgBE_ValidateEdit"), failure);
        return false;
    }
}

void StaffCouponEditing::AfterEdit(int row, int) {
    try {
        vouchers.storeRow(PayCode::StaffCoupon, row - 1);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgBE_AfterEdit"), failure);
    }
}

// The same rules as typing into the cell: the company from the list, the codes on the
// alphanumeric keypad under the length rule of their column, and the row stored at once.
void StaffCouponEditing::editOnKeypad(int row, int col) {
    try {
        if (col == BECol::Company) {
            if (pickCompany(row))
                AfterEdit(row, col);
            return;
        }
        if (col != BECol::Staff && col != BECol::Coupon)
            return;
        const QString header =
            col == BECol::Staff ? QStringLiteral("請輸入人事代碼") : QStringLiteral("請輸入券號");
        QString text;
        if (!dialogs().alphaKeyInput(text, header, grid.textMatrix(row, col)))
            return;
        text = text.trimmed();
        if (!ValidateEdit(row, col, text))
            return;
        grid.setTextMatrix(row, col, text);
        AfterEdit(row, col);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgBE_KeypadEdit"), failure);
    }
}

// Neither F1 nor a touch changes a row that has been uploaded.
bool StaffCouponEditing::pickCompany(int row) {
    if (refuseMarkedRow(row))
        return false;
    QString code;
    if (!records.prompts().InputDeptNo(code))
        return false;
    grid.setTextMatrix(row, BECol::Company, code);
    return true;
}

bool StaffCouponEditing::refuseMarkedRow(int row) {
    const VoucherModel& coupons = vouchers.staffCoupons;
    if (row < 1 || row > coupons.count() || !coupons.at(row - 1).isMarked())
        return false;
    DispElaMsg(panel, QStringLiteral("此記錄已上傳,不可以修改"));
    return true;
}
