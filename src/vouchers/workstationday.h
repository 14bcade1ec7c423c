#pragma once

#include <QString>

#include <optional>

class Connection;

// What the workstation reads and makes ready before it works on the business date, written
// once for the window's load and the command line's steps: the outlet code written into every
// stored voucher (parameter OUTLET, trimmed and upper-cased), the host the upload goes to
// (parameter HS_DBSource, trimmed), the two stored switches and the voucher table. How a missing
// value is told is the caller's: the window shows a notice, the command line a line.
struct WorkstationDay {
    QString outletCode;
    QString hostAddress;
    bool autoRead = false;        // chkAutoRead: the window reads the day's orders at its load
    bool skipStaffCoupons = true; // chkNoReadBE: the read leaves the orders' staff coupons alone
    bool tableReady = false;      // ORN_TK was found or made

    // Whether prepare makes the voucher table ready (the window and the read), or leaves the
    // database as it is (the upload, which writes nothing to it).
    enum class Table { Make, Leave };
    // Reads the parameters and the switches, then finds or makes the voucher table. Throws
    // Failure when the parameter table cannot be read.
    static WorkstationDay prepare(Connection& connection, Table table);
};

// The outlet code as the vouchers keep it, out of the parameter's value.
QString outletCodeOf(const QString& parameterValue);

// Why the business date cannot be worked on, as the cashier is told ("沒有設定營業日",
// "營業日格式錯誤"); none for a date.
std::optional<QString> businessDateProblem(const QString& businessDate);
