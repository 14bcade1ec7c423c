#pragma once

#include <QString>

class Connection;
class StatusPanel;

// The prompts through which a voucher is entered: the bill number, the amount, the company,
// the staff code and the coupon number, each asked on a touch keypad or the company pick list,
// and the two sequences the add and change buttons run them in. Each prompt checks and shapes
// its value before the next one opens: it returns true with the value, or false leaving the
// value untouched, either because the user left the keypad or list (nothing is shown) or
// because the value broke the prompt's rule (its refusal text is shown in the status panel).
//
// What the keypads and a card reader deliver is taken without its outer blanks: the voucher
// store keeps texts without them, so the grid and the stored row say the same.

// The values of one voucher. Before a sequence: the defaults its prompts open with (the
// company is always picked afresh). After it: what was entered, the amount as the grid shows
// numbers, and the row key, bill number + "_" + coupon number.
struct VoucherEntry {
    QString rowKey;
    QString bill;
    QString amount;
    QString company;
    QString staff;
    QString coupon;
};

class RecordPrompts {
public:
    // The company list is read on `connection`.
    RecordPrompts(StatusPanel& panel, Connection& connection);

    // fmROZAV_InputCheckNo: at least 10 characters; gives the first 10.
    bool InputCheckNo(QString& bill, const QString& defaultBill);
    // fmROZAV_InputAmt: digits with at most one decimal point that the money column holds;
    // gives the number as a grid cell shows it.
    bool InputAmt(QString& amount, const QString& defaultAmount);
    // fmROZAV_InputDeptNo: the company short code picked from the ORNGroup codes of xxCODE.
    bool pickCompany(QString& code);
    // fmROZAV_InputCoworker: exactly 6 characters, laid into its 6-byte field.
    bool InputCoworker(QString& staff, const QString& defaultStaff);
    // fmROZAV_InputPay_Ref: for pay code BE exactly 6 characters, laid into its 6-byte field;
    // any text for other pay codes.
    bool InputPay_Ref(QString& coupon, const QString& payCode, const QString& defaultCoupon);

    // fmROZAV_InputData_BE: bill, amount, company, staff code, coupon number.
    bool InputData_BE(VoucherEntry& entry);
    // fmROZAV_InputData_VR: bill, amount, voucher number (under the staff-coupon rule too).
    bool InputData_VR(VoucherEntry& entry);

private:
    bool refuse(const QString& text);

    StatusPanel& panel;
    Connection& cnt;
};

// Lengths of entered codes are counted in characters, a character outside the basic plane
// being one, not two.
int characterCount(const QString& text);
QString leftCharacters(const QString& text, int count);

// The amount rule: at least one digit, nothing but digits and at most one decimal point, and a
// value the money column of the voucher store holds.
bool isAmountText(const QString& text);
