#include "workstation/staffcouponediting.h"

#include "base/errorlog.h"
#include "ports/dialogsport.h"
#include "vouchers/dayvouchers.h"
#include "widgets/dispelamsg.h"
#include "widgets/editinggrid.h"
#include "widgets/statuspanel.h"
#include "workstation/recordprompts.h"

#include <QKeyEvent>

namespace {

struct LengthRule {
    VoucherField field;
    int longest;
    const char16_t* refusal;
};

constexpr LengthRule kLengthRules[] = {
    {VoucherField::Company, 4, u"公司簡碼不可超過四碼"},
    {VoucherField::Staff, 6, u"員工代號不可以超過六碼"},
    {VoucherField::Coupon, 6, u"點券編號不可以超過六碼"},
};

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

StaffCouponEditing::StaffCouponEditing(EditingGrid& fgBE, DayVouchers& vouchers, StatusPanel& panel,
                                       RecordPrompts& prompts)
    : grid(fgBE)
    , vouchers(vouchers)
    , coupons(vouchers.staffCoupons)
    , panel(panel)
    , prompts(prompts) {
    grid.keyDown = [this](QKeyEvent* event) { return keyDown(event); };
    grid.keyDownEdit = [this](QKeyEvent* event) { return keyDownEdit(event); };
    grid.cursorPlace = [this](const QModelIndex& cell) { return cursorPlace(cell); };
    grid.beforeEdit = [this](const QModelIndex& cell) { return beforeEdit(cell); };
    grid.validateEdit = [this](const QModelIndex& cell, const QString& text) {
        return validateEdit(cell, text);
    };
    grid.afterEdit = [this](const QModelIndex& cell) { afterEdit(cell); };
    grid.pointerEdit = [this](const QModelIndex& cell) { editOnKeypad(cell); };
}

QModelIndex StaffCouponEditing::cell(int row, VoucherField field) const {
    return coupons.index(row, coupons.page().columnOf(field));
}

// Enter is taken and answered with a Tab, so it never opens an editor nor types anything.
// F1 on the company of a coupon picks the company, stores the row and moves on.
bool StaffCouponEditing::keyDown(QKeyEvent* event) {
    const bool f1 = event->key() == Qt::Key_F1;
    if (!isEnter(event) && !f1)
        return false;
    try {
        if (isEnter(event))
            grid.queueTab();
        const QModelIndex current = grid.currentIndex();
        if (f1 && current.isValid() &&
            coupons.page().fieldAt(current.column()) == VoucherField::Company &&
            pickCompany(current.row())) {
            afterEdit(current);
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
QModelIndex StaffCouponEditing::cursorPlace(const QModelIndex& place) const {
    if (coupons.page().fieldAt(place.column()) == VoucherField::Mark)
        return cell(place.row(), VoucherField::Company);
    return place;
}

bool StaffCouponEditing::beforeEdit(const QModelIndex& place) {
    try {
        panel.setCaption(QString());
        if (refuseMarkedRow(place.row()))
            return false;
        const std::optional<VoucherField> field = coupons.page().fieldAt(place.column());
        if (field == VoucherField::Mark || field == VoucherField::Status) {
            DispElaMsg(panel, QStringLiteral("不可以輸入"));
            return false;
        }
        return true;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgBE_BeforeEdit"), failure);
        return false;
    }
}

bool StaffCouponEditing::validateEdit(const QModelIndex& place, const QString& text) {
    try {
        const std::optional<VoucherField> field = coupons.page().fieldAt(place.column());
        for (const LengthRule& rule : kLengthRules) {
            if (rule.field == field && characterCount(text) > rule.longest) {
                DispElaMsg(panel, QString::fromUtf16(rule.refusal));
                return false;
            }
        }
        // A coupon number is held once per bill, as the add and change buttons hold it.
        if (field == VoucherField::Coupon) {
            const int other = coupons.findRow(voucherKey(coupons.at(place.row()).bill, text));
            if (other >= 0 && other != place.row()) {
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

void StaffCouponEditing::afterEdit(const QModelIndex& place) {
    try {
        vouchers.storeRow(PayCode::StaffCoupon, place.row());
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgBE_AfterEdit"), failure);
    }
}

// The same rules as typing into the cell: the company from the list, the codes on the
// alphanumeric keypad under the length rule of their column, and the row stored at once.
void StaffCouponEditing::editOnKeypad(const QModelIndex& place) {
    try {
        const std::optional<VoucherField> field = coupons.page().fieldAt(place.column());
        if (field == VoucherField::Company) {
            if (pickCompany(place.row()))
                afterEdit(place);
            return;
        }
        if (field != VoucherField::Staff && field != VoucherField::Coupon)
            return;
        const QString header = field == VoucherField::Staff ? QStringLiteral("請輸入人事代碼")
                                                            : QStringLiteral("請輸入券號");
        QString text;
        if (!dialogs().alphaKeyInput(text, header, place.data().toString()))
            return;
        text = text.trimmed();
        if (!validateEdit(place, text))
            return;
        coupons.setData(place, text);
        afterEdit(place);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_fgBE_KeypadEdit"), failure);
    }
}

// Neither F1 nor a touch changes a row that has been uploaded.
bool StaffCouponEditing::pickCompany(int row) {
    if (refuseMarkedRow(row))
        return false;
    QString code;
    if (!prompts.pickCompany(code))
        return false;
    coupons.setData(cell(row, VoucherField::Company), code);
    return true;
}

bool StaffCouponEditing::refuseMarkedRow(int row) {
    if (row < 0 || row >= coupons.count() || !coupons.at(row).isMarked())
        return false;
    DispElaMsg(panel, QStringLiteral("此記錄已上傳,不可以修改"));
    return true;
}
