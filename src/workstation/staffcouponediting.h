#pragma once

#include <QString>

class CouponRecords;
class DayVouchers;
class FlexGrid;
class QKeyEvent;
class StatusPanel;

// The editing rules of the staff-coupon grid fgBE, which the cashier completes in place: the
// company (column 4, at most 4 characters, F1 picks it from the company list), the staff code
// (column 5, at most 6) and the coupon number (column 6, at most 6). Every accepted edit stores
// the whole row at once; rows with an upload mark (column 7) are not edited.
//
// Enter works as Tab everywhere in the grid, and Tab from the coupon number comes back to the
// company of the same row. The edit is always committed and stored before the cursor moves.
//
// With a finger or a mouse, touching the current cell (or a double click) opens the company
// list or the keypad of the cell instead of the text editor, so the grid can be completed on
// a touch screen without a keyboard; typing or F2 opens the text editor.
class StaffCouponEditing {
public:
    StaffCouponEditing(FlexGrid& fgBE, StatusPanel& panel, CouponRecords& records,
                       DayVouchers& vouchers);

    // The grid's events; the window hands them over. The key handlers return true for a key
    // they have taken.
    bool keyDown(QKeyEvent* event);     // fmROZAV_fgcol_keyDown: Enter and F1 on the grid
    bool keyDownEdit(QKeyEvent* event); // Enter in the open cell editor
    void currentCellChanged(int row, int col);
    bool BeforeEdit(int row, int col);                        // fmROZAV_fgBE_BeforeEdit
    bool ValidateEdit(int row, int col, const QString& text); // fmROZAV_fgBE_ValidateEdit
    void AfterEdit(int row, int col);                         // fmROZAV_fgBE_AfterEdit
    void editOnKeypad(int row, int col); // a touch on the current cell, past BeforeEdit

private:
    bool pickCompany(int row);
    bool refuseMarkedRow(int row);

    FlexGrid& grid;
    StatusPanel& panel;
    CouponRecords& records;
    DayVouchers& vouchers;
};
