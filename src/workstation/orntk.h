#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

// The voucher store: the table ORN_TK, one row per gift voucher (pay code VR) or staff coupon
// (BE), and every statement the program sends on it. Each statement is built here and only here.
// Text values go through SQLQuote, dates through QuotDate, numbers as plain decimal text of the
// value's leading number (0 when there is none).

// One row of ORN_TK as the window and the statements pass it. RNo is 0 or empty for a row not
// yet stored; CheckDate holds "YYYY/MM/DD"; PAY_AMT a number or a text; FileDate is not used.
struct ORN_TK_Rec {
    QVariant RNo;
    QVariant CheckDate;
    QVariant CheckSeq;
    QVariant PAY_CODE;
    QVariant PAY_REF;
    QVariant PAY_AMT;
    QVariant ORNFlag;
    QVariant OUTLET;
    QVariant Remark;
    QVariant FileDate;
};

// Inserts the row and puts the record number the database gave it into rec.RNo. The number comes
// back with the insert itself, so one call stores exactly one row and its result is the truth.
// On failure: error-log entry "ADD_ORN_TK" with its warning, false, rec.RNo unchanged.
bool ADD_ORN_TK(ORN_TK_Rec& rec, Connection& cnt);
// Rewrites the row with rec.RNo, keeping its FileDate. A record number matching no row still
// counts as success. On failure: entry "UPD_ORN_TK" with its warning, false.
bool UPD_ORN_TK(const ORN_TK_Rec& rec, Connection& cnt);

// True when ORN_TK can be queried on the shared connection. Logs nothing.
bool fmROZAV_CheckTable();
// Creates ORN_TK and its indexes on the shared connection in the form of its database kind;
// true when the table was created (a failing index is passed over). Logs nothing.
bool fmROZAV_CreateTable();

// Statement texts. dbType is a database kind as globals().DBType holds it.
QString checkTableSql();
QStringList createTableStatements(const QString& dbType); // the table, then its three indexes
QString insertSql(const ORN_TK_Rec& rec, const QString& dbType);
QString updateSql(const ORN_TK_Rec& rec);
// The records of one business date ("YYYY/MM/DD"), by bill number, then pay code.
QString dayListingSql(const QString& businessDate);
// Deletes every gift-voucher record of the business date.
QString giftVoucherClearingSql(const QString& businessDate);
QString amountUpdateSql(const QVariant& amount, const QVariant& rno);
QString recordDeleteSql(const QVariant& rno);
