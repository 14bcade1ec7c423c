#pragma once

#include "vouchers/vouchermodel.h"

#include <QModelIndex>
#include <QString>

class DayVouchers;
class EditingGrid;
class QKeyEvent;
class RecordPrompts;
class StatusPanel;

// The editing rules of the staff-coupon grid fgBE, which the cashier completes in place: the
// company (公司別, at most 4 characters, F1 picks it from the company list), the staff code
// (人事代碼, at most 6) and the coupon number (券號, at most 6). Every accepted edit stores the
// whole row at once; rows with an upload mark (上傳) are not edited.
//
// Enter works as Tab everywhere in the grid, and Tab from the coupon number comes back to the
// company of the same row. The edit is always committed and stored before the cursor moves.
//
// With a finger or a mouse, touching the current cell (or a double click) opens the company
// list or the keypad of the cell instead of the text editor, so the grid can be completed on
// a touch screen without a keyboard; typing or F2 opens the text editor.
//
// The rules take the grid's events from the start: the grid shows the staff-coupon page of
// DayVouchers, whose rows are its rows, and DayVouchers stores them.
class StaffCouponEditing {
public:
    StaffCouponEditing(EditingGrid& fgBE, DayVouchers& vouchers, StatusPanel& panel,
                       RecordPrompts& prompts);

private:
    bool keyDown(QKeyEvent* event);     // fmROZAV_fgcol_keyDown: Enter and F1 on the grid
    bool keyDownEdit(QKeyEvent* event); // Enter in the open cell editor
    QModelIndex cursorPlace(const QModelIndex& cell) const;
    bool beforeEdit(const QModelIndex& cell);                        // fmROZAV_fgBE_BeforeEdit
    bool validateEdit(const QModelIndex& cell, const QString& text); // fmROZAV_fgBE_ValidateEdit
    void afterEdit(const QModelIndex& cell);                         // fmROZAV_fgBE_AfterEdit
    void editOnKeypad(const QModelIndex& cell); // a touch on the current cell, past beforeEdit

    bool pickCompany(int row);
    bool refuseMarkedRow(int row);
    QModelIndex cell(int row, VoucherField field) const;

    EditingGrid& grid;
    DayVouchers& vouchers;
    VoucherModel& coupons;
    StatusPanel& panel;
    RecordPrompts& prompts;
};
