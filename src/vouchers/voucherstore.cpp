#include "vouchers/voucherstore.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "db/dialect.h"

#include <QStringBuilder>

#include <array>
#include <optional>

namespace {

const QString kSep = QStringLiteral(", ");

// Only an unmarked row may change: the host's mark wins over the workstation's copy.
const QString kUnmarked = QStringLiteral(" and (ORNFlag is null or ORNFlag = '') ");

// The columns of the table, each in the type of its kind (db/dialect.h).
QString createTableSql(const Dialect& dialect) {
    using Type = Dialect::Column::Type;
    return dialect.createTableSql(QStringLiteral("ORN_TK"), QStringLiteral("PKeyORN_TK"),
                                  {{QStringLiteral("RNo"), Type::Key},
                                   {QStringLiteral("CheckDate"), Type::Date},
                                   {QStringLiteral("CheckSeq"), Type::Text, 12},
                                   {QStringLiteral("PAY_CODE"), Type::Text, 2},
                                   {QStringLiteral("PAY_REF"), Type::Text, 16},
                                   {QStringLiteral("PAY_AMT"), Type::Money},
                                   {QStringLiteral("ORNFlag"), Type::Text, 20},
                                   {QStringLiteral("OUTLET"), Type::Text, 3},
                                   {QStringLiteral("Remark"), Type::Text, 40},
                                   {QStringLiteral("FileDate"), Type::Date}});
}

// The indexes: the three every ORN_TK has had, then the day's listing in its order and the
// search for the records of one coupon.
//
// The repeat check looks for the records of a coupon by the characters 11 to 16 of PAY_REF;
// where the kind indexes an expression that expression itself is indexed. Elsewhere the check
// goes by the pay code's index, as it always has.
//
// SQLite also gathers the day's staff coupons through an index of their own instead of reading
// the whole day. PostgreSQL goes without: once such an index has taught it how many of a day's
// records are staff coupons, its planner joins the whole history by hash instead of taking the
// coupon index coupon by coupon (seen on 1,000,000 records: some thirty times slower).
QStringList indexStatements(const Dialect& dialect) {
    const QString table = dialect.indexedTable(QStringLiteral("ORN_TK"));
    QStringList statements{
        QStringLiteral(" CREATE  INDEX IDX_ORN_TK_CHEKCNO ON %1(CheckSeq) ").arg(table),
        QStringLiteral(" CREATE  INDEX IDX_ORN_TK_OPDATE ON %1(CheckDate) ").arg(table),
        QStringLiteral(" CREATE  INDEX IDX_ORN_TK_PAY_CODE ON %1(PAY_CODE) ").arg(table),
        QStringLiteral(" CREATE  INDEX IDX_ORN_TK_DAY ON %1(CheckDate, CheckSeq, PAY_CODE) ")
            .arg(table),
        QStringLiteral(" CREATE  INDEX IDX_ORN_TK_PAY_REF ON %1(PAY_CODE, PAY_REF) ").arg(table)};
    if (dialect.indexesExpressions())
        statements << QStringLiteral(" CREATE  INDEX IDX_ORN_TK_COUPON ON %1((SUBSTRING(PAY_REF, "
                                     "11, 6))) ")
                          .arg(table);
    if (dialect.kind() == DatabaseKind::Sqlite)
        statements << QStringLiteral(" CREATE  INDEX IDX_ORN_TK_DAY_COUPON ON %1(CheckDate, "
                                     "(UPPER(PAY_CODE)), (SUBSTRING(PAY_REF, 11, 6))) ")
                          .arg(table);
    return statements;
}

qint64 recordNumber(const QVariant& value) {
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (ok)
        return number;
    const std::optional<Money> asMoney = Money::fromDatabase(value); // "12.0" from some drivers
    return asMoney ? asMoney->minorUnits() / Money::kScale : 0;
}

Voucher listedVoucher(const FetchedRow& record, const std::array<int, 6>& fields) {
    Voucher voucher;
    voucher.rno = recordNumber(record.value(fields[0]));
    voucher.bill = fieldText(record.value(fields[1]));
    voucher.payCode =
        fieldText(record.value(fields[2])).compare(QLatin1String("VR"), Qt::CaseInsensitive) == 0
            ? PayCode::GiftVoucher
            : PayCode::StaffCoupon;
    const QString payRef = fieldText(record.value(fields[3]));
    if (voucher.payCode == PayCode::GiftVoucher)
        voucher.reference = payRef;
    else {
        const StaffCouponRef fields = StaffCouponRef::split(payRef);
        voucher.company = fields.company;
        voucher.staff = fields.staff;
        voucher.coupon = fields.coupon;
    }
    voucher.amount = Money::fromDatabase(record.value(fields[4])).value_or(Money());
    voucher.mark = fieldText(record.value(fields[5]));
    return voucher;
}

QString dayCondition(const QString& businessDate) {
    return QStringLiteral(" where CheckDate = ") + QuotDate(businessDate);
}

// The day's records of one kind. The pay code is compared upper-cased, as the listing reads it;
// compared bare, it would lead a database without statistics to the pay code's index, which holds
// the whole history of the kind, instead of the date's.
QString dayRecordsOfKind(const QString& businessDate, const QLatin1String& payCode) {
    return dayCondition(businessDate) + QStringLiteral(" and UPPER(PAY_CODE) = '") + payCode +
           QStringLiteral("' ");
}

// Every staff-coupon record of any date. Where the characters 11 to 16 of PAY_REF are indexed
// (indexStatements) that index is the way in, a few records per coupon; the pay code is then
// compared upper-cased, since a planner offered the pay code's index takes it and reads every
// staff coupon ever stored. On SQL Server the pay code's index is the way in: staff coupons are a
// small part of the records.
QString staffCouponsOfHistory(const Dialect& dialect) {
    return dialect.indexesExpressions() ? QStringLiteral(" where UPPER(PAY_CODE) = 'BE' ")
                                        : QStringLiteral(" where PAY_CODE = 'BE' ");
}

// Where the day's staff coupons are indexed by date, pay code and characters 11 to 16
// (indexStatements), that index gathers them without reading the rest of the day.
QString sharingACouponOfTheDay(const Dialect& dialect, const QString& businessDate) {
    return staffCouponsOfHistory(dialect) + QStringLiteral(" and SUBSTRING(PAY_REF, 11, 6) in ") +
           QStringLiteral(" ( select SUBSTRING(PAY_REF, 11, 6) from ORN_TK ") +
           dayRecordsOfKind(businessDate, QLatin1String("BE")) + QStringLiteral(" ) ");
}

QDate dateOf(const QVariant& value) {
    QDateTime date;
    return parseDateText(value, date) ? date.date() : QDate();
}

} // namespace

VoucherStore::VoucherStore(Connection& connection)
    : cnt(connection) {}

QString VoucherStore::checkTableSql() {
    return QStringLiteral("Select * from ORN_TK") + QStringLiteral(" Where 1 <> 1 ");
}

QStringList VoucherStore::createTableStatements(const Dialect& dialect) {
    return QStringList{createTableSql(dialect)} + indexStatements(dialect);
}

QString VoucherStore::insertSql(const Voucher& voucher, const Day& day, const Dialect& dialect) {
    static const QString columns =
        QStringLiteral("INSERT INTO ORN_TK ( ") + QStringLiteral(" CheckDate, ") +
        QStringLiteral(" CheckSeq, ") + QStringLiteral(" PAY_CODE, ") +
        QStringLiteral(" PAY_REF, ") + QStringLiteral(" PAY_AMT, ") + QStringLiteral(" ORNFlag, ") +
        QStringLiteral(" OUTLET, ") + QStringLiteral(" Remark, ") + QStringLiteral(" FileDate ");
    const Dialect::KeyedInsert key = dialect.keyedInsert(QStringLiteral("RNo"));
    // Built in one piece: a read sends one of these per voucher.
    return key.before % columns % QLatin1String(" ) VALUES ( ") % QuotDate(day.businessDate) %
           kSep % SQLQuote(voucher.bill) % kSep % SQLQuote(payCodeText(voucher.payCode)) % kSep %
           SQLQuote(voucher.payRef()) % kSep % voucher.amount.toString() % kSep %
           SQLQuote(voucher.mark) % kSep % SQLQuote(day.outlet) % kSep % SQLQuote(QString()) %
           kSep % globals().DBNow % QLatin1String(") ") % key.after;
}

QString VoucherStore::updateSql(const Voucher& voucher, const Day& day) {
    return QStringLiteral("UPDATE ORN_TK SET ") + QStringLiteral(" CheckDate = ") +
           QuotDate(day.businessDate) + kSep + QStringLiteral(" CheckSeq = ") +
           SQLQuote(voucher.bill) + kSep + QStringLiteral(" PAY_CODE = ") +
           SQLQuote(payCodeText(voucher.payCode)) + kSep + QStringLiteral(" PAY_REF = ") +
           SQLQuote(voucher.payRef()) + kSep + QStringLiteral(" PAY_AMT = ") +
           voucher.amount.toString() + kSep + QStringLiteral(" ORNFlag = ") +
           SQLQuote(voucher.mark) + kSep + QStringLiteral(" OUTLET = ") + SQLQuote(day.outlet) +
           kSep + QStringLiteral(" Remark = ") + SQLQuote(QString()) + kSep +
           QStringLiteral(" FileDate =  FileDate ") + QStringLiteral(" WHERE RNo = ") +
           QString::number(voucher.rno.value_or(0)) + kUnmarked;
}

QString VoucherStore::dayListingSql(const QString& businessDate) {
    return QStringLiteral(" select rno , checkdate, checkseq, pay_code ,pay_ref, pay_amt , ORNFlag "
                          "from orn_tk ") +
           QStringLiteral(" where checkdate = ") + QuotDate(businessDate) +
           QStringLiteral(" order by checkseq , pay_code ");
}

// Grouped by date and kind on the server: the window may reach over thousands of records.
QString VoucherStore::openDaysSql(const QDate& businessDate, int days) {
    return QStringLiteral(" select CheckDate , UPPER(PAY_CODE) as K , count(*) as N , ") +
           amountUnitsSumSql(QStringLiteral("PAY_AMT")) + QStringLiteral(" as T from ORN_TK ") +
           QStringLiteral(" where CheckDate >= ") + QuotDate(businessDate.addDays(-days)) +
           QStringLiteral(" and CheckDate < ") + QuotDate(businessDate) + kUnmarked +
           QStringLiteral(" group by CheckDate , UPPER(PAY_CODE) order by CheckDate ");
}

QString VoucherStore::giftVoucherSumsSql(const QString& businessDate) {
    return QStringLiteral(" select PAY_REF , count(*) as N , ") +
           amountUnitsSumSql(QStringLiteral("PAY_AMT")) + QStringLiteral(" as T from ORN_TK ") +
           dayRecordsOfKind(businessDate, QLatin1String("VR")) +
           QStringLiteral(" group by PAY_REF order by PAY_REF ");
}

// Company totals need the company field cut by its Big5 width, which no SQL dialect shares: the
// day's staff coupons (a few thousand at most) are read whole and summed by the report.
QString VoucherStore::dayStaffCouponsSql(const QString& businessDate) {
    return QStringLiteral(" select RNo , CheckSeq , PAY_REF , ") +
           amountUnitsSql(QStringLiteral("PAY_AMT")) + QStringLiteral(" as A from ORN_TK ") +
           dayRecordsOfKind(businessDate, QLatin1String("BE")) +
           QStringLiteral(" order by CheckSeq , RNo ");
}

// The coupon field starts at the 11th character when company and staff code are single-byte;
// with double-byte letters in the company it starts earlier, but at the same place for every
// record of that company, so records of one company and coupon still meet here.
QString VoucherStore::couponCandidatesSql(const Dialect& dialect, const QString& businessDate) {
    return QStringLiteral(" select RNo , CheckDate , CheckSeq , PAY_REF , ") +
           amountUnitsSql(QStringLiteral("PAY_AMT")) + QStringLiteral(" as A from ORN_TK ") +
           sharingACouponOfTheDay(dialect, businessDate) +
           QStringLiteral(" order by CheckDate , CheckSeq , RNo ");
}

QString VoucherStore::couponCandidateRefsSql(const Dialect& dialect, const QString& businessDate) {
    return QStringLiteral(" select RNo , PAY_REF from ORN_TK ") +
           sharingACouponOfTheDay(dialect, businessDate);
}

// The other records that may hold the coupon of a stored PAY_REF: those whose characters 11 to
// 16 are the same as its own (a record laid out as this one), or are its coupon field (a record
// of single-byte codes, when this one has double-byte letters).
QString VoucherStore::otherCouponRecordsSql(const Dialect& dialect, const QString& payRef,
                                            qint64 rno) {
    return QStringLiteral(" select PAY_REF from ORN_TK ") + staffCouponsOfHistory(dialect) +
           QStringLiteral(" and SUBSTRING(PAY_REF, 11, 6) in ( ") +
           SQLQuote(trimBlanks(payRef).mid(10, 6)) + kSep +
           SQLQuote(StaffCouponRef::split(payRef).trimmed().coupon) +
           QStringLiteral(" ) and RNo <> ") + QString::number(rno);
}

QString VoucherStore::marksSql(const QString& businessDate) {
    return QStringLiteral(" select count(*) as N , ") +
           QStringLiteral(
               " SUM(CASE WHEN ORNFlag IS NULL OR ORNFlag = '' THEN 0 ELSE 1 END) as M ") +
           QStringLiteral(" from ORN_TK ") + dayCondition(businessDate);
}

QString VoucherStore::giftVoucherClearingSql(const QString& businessDate) {
    return QStringLiteral("Delete from ORN_TK ") + QStringLiteral(" Where CheckDate = ") +
           QuotDate(businessDate) + QStringLiteral("   and Pay_code = 'VR' ");
}

QString VoucherStore::amountUpdateSql(Money amount, qint64 rno) {
    return QStringLiteral("update orn_tk set pay_amt = ") + amount.toString() +
           QStringLiteral(" Where rno = ") + QString::number(rno) + kUnmarked;
}

QString VoucherStore::deleteSql(qint64 rno) {
    return QStringLiteral("Delete from orn_tk ") + QStringLiteral(" Where RNO = ") +
           QString::number(rno) + kUnmarked;
}

bool VoucherStore::tableExists() {
    try {
        cnt.query(checkTableSql());
        return true;
    } catch (const Failure&) {
        return false;
    }
}

bool VoucherStore::createTable() {
    try {
        return create();
    } catch (const Failure&) {
        return false;
    }
}

bool VoucherStore::create() {
    const QStringList statements = createTableStatements(cnt.dialect());
    cnt.execute(statements.first());
    for (qsizetype i = 1; i < statements.size(); ++i) {
        try {
            cnt.execute(statements.at(i));
        } catch (const Failure&) {
            // An index only speeds up a search; the table serves without it.
        }
    }
    return true;
}

bool VoucherStore::ensureTable() {
    if (tableExists()) {
        addMissingIndexes();
        return true;
    }
    try {
        return create();
    } catch (const Failure& failure) {
        // Without the database's reason a read-only database or a user without the right to
        // create tables would show only that the table is missing.
        ErrLog(QStringLiteral("fmROZAV_CreateTable"), failure);
        return false;
    }
}

void VoucherStore::addMissingIndexes() {
    const QStringList present = indexNames();
    const QStringList statements = indexStatements(cnt.dialect());
    // The indexes an older program made are there already. Only a missing index is created:
    // a create locks the table, and would wait for another workstation's read to end. A failing
    // create (a user without the right) costs the speed it would have given and nothing else.
    for (qsizetype i = 3; i < statements.size(); ++i) {
        const QString name = statements.at(i).section(QLatin1Char(' '), 4, 4);
        if (present.contains(name, Qt::CaseInsensitive))
            continue;
        try {
            cnt.execute(statements.at(i));
        } catch (const Failure&) {
        }
    }
}

// The names of ORN_TK's indexes as the database's catalogue lists them; none where the kind has
// no catalogue the program knows.
QStringList VoucherStore::indexNames() {
    const QString sql = cnt.dialect().indexCatalogueSql(QStringLiteral("ORN_TK"));
    QStringList names;
    try {
        if (!sql.isEmpty())
            for (ResultSet rows = cnt.query(sql); !rows.eof(); rows.moveNext())
                names << fieldText(rows.value(0));
    } catch (const Failure&) {
        // Without the list every index is tried, as an older table would need.
    }
    return names;
}

void VoucherStore::listDay(const QString& businessDate,
                           const std::function<void(Voucher&&)>& take) {
    std::optional<std::array<int, 6>> fields; // found by name in the first row
    cnt.eachRow(dayListingSql(businessDate), [&](const FetchedRow& record) {
        if (!fields)
            fields = {record.fieldIndex(QStringLiteral("RNo")),
                      record.fieldIndex(QStringLiteral("CheckSeq")),
                      record.fieldIndex(QStringLiteral("PAY_CODE")),
                      record.fieldIndex(QStringLiteral("PAY_REF")),
                      record.fieldIndex(QStringLiteral("PAY_AMT")),
                      record.fieldIndex(QStringLiteral("ORNFlag"))};
        take(listedVoucher(record, *fields));
    });
}

QList<Voucher> VoucherStore::listDay(const QString& businessDate) {
    QList<Voucher> vouchers;
    listDay(businessDate, [&vouchers](Voucher&& voucher) { vouchers.append(std::move(voucher)); });
    return vouchers;
}

qint64 VoucherStore::insertAndFetchKey(const Voucher& voucher, const Day& day) {
    const Dialect& dialect = cnt.dialect();
    const Dialect::KeyedInsert key = dialect.keyedInsert(QStringLiteral("RNo"));
    if (key.rowId)
        return cnt.insertRowId(insertSql(voucher, day, dialect));
    if (!key.keyQuery.isEmpty()) {
        cnt.execute(insertSql(voucher, day, dialect));
        ResultSet identity = cnt.query(key.keyQuery);
        return recordNumber(identity.value(0));
    }
    ResultSet inserted = cnt.query(insertSql(voucher, day, dialect));
    return recordNumber(inserted.value(0));
}

bool VoucherStore::insert(Voucher& voucher, const Day& day) {
    try {
        voucher.rno = insertAndFetchKey(voucher, day);
        return true;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("ADD_ORN_TK"), failure);
        return false;
    }
}

VoucherStore::Change VoucherStore::update(const Voucher& voucher, const Day& day) {
    try {
        return cnt.execute(updateSql(voucher, day)) == 1 ? Change::Done : Change::RowGone;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("UPD_ORN_TK"), failure);
        return Change::Failed;
    }
}

VoucherStore::Change VoucherStore::remove(const Voucher& voucher) {
    return cnt.execute(deleteSql(voucher.rno.value_or(0))) == 1 ? Change::Done : Change::RowGone;
}

QList<OpenDay> VoucherStore::openDaysBefore(const QDate& businessDate, int days) {
    QList<OpenDay> open;
    if (days <= 0)
        return open;
    for (ResultSet rows = cnt.query(openDaysSql(businessDate, days)); !rows.eof();
         rows.moveNext()) {
        QDateTime stamp;
        if (!parseDateText(rows.value(0), stamp))
            continue;
        if (open.isEmpty() || open.constLast().date != stamp.date())
            open.append(OpenDay{stamp.date(), 0, Money(), 0, Money()});
        OpenDay& day = open.last();
        const int count = rows.value(2).toInt();
        const Money total = Money::fromMinorUnits(rows.value(3).toLongLong());
        if (fieldText(rows.value(1)) == QLatin1String("VR")) {
            day.giftVouchers += count;
            day.giftTotal += total;
        } else { // the listing shows every other pay code as a staff coupon
            day.staffCoupons += count;
            day.staffTotal += total;
        }
    }
    return open;
}

QString OpenDay::text() const {
    return QStringLiteral("%1，禮券 %2 筆 共 %3 元，員工點券 %4 筆 共 %5 元")
        .arg(date.toString(QStringLiteral("yyyy/MM/dd")))
        .arg(giftVouchers)
        .arg(giftTotal.toString())
        .arg(staffCoupons)
        .arg(staffTotal.toString());
}

QList<GiftVoucherLine> VoucherStore::giftVoucherSums(const QString& businessDate) {
    QList<GiftVoucherLine> lines;
    for (ResultSet rows = cnt.query(giftVoucherSumsSql(businessDate)); !rows.eof(); rows.moveNext())
        lines.append(
            {fieldText(rows.value(0)), rows.value(1).toInt(), amountOfUnits(rows.value(2))});
    return lines;
}

QList<StoredCoupon> VoucherStore::staffCouponsOfDay(const QString& businessDate) {
    const QDate date = dateOf(businessDate);
    QList<StoredCoupon> coupons;
    for (ResultSet rows = cnt.query(dayStaffCouponsSql(businessDate)); !rows.eof(); rows.moveNext())
        coupons.append({recordNumber(rows.value(0)), date, trimBlanks(fieldText(rows.value(1))),
                        StaffCouponRef::split(fieldText(rows.value(2))).trimmed(),
                        amountOfUnits(rows.value(3))});
    return coupons;
}

QList<StoredCoupon> VoucherStore::couponCandidatesOfDay(const QString& businessDate) {
    QList<StoredCoupon> coupons;
    for (ResultSet rows = cnt.query(couponCandidatesSql(cnt.dialect(), businessDate)); !rows.eof();
         rows.moveNext())
        coupons.append({recordNumber(rows.value(0)), dateOf(rows.value(1)),
                        trimBlanks(fieldText(rows.value(2))),
                        StaffCouponRef::split(fieldText(rows.value(3))).trimmed(),
                        amountOfUnits(rows.value(4))});
    return coupons;
}

QList<StoredCoupon> VoucherStore::couponCandidateRefsOfDay(const QString& businessDate) {
    QList<StoredCoupon> coupons;
    cnt.eachRow(couponCandidateRefsSql(cnt.dialect(), businessDate),
                [&coupons](const FetchedRow& row) {
                    StoredCoupon coupon;
                    coupon.rno = recordNumber(row.value(0));
                    coupon.ref = StaffCouponRef::split(fieldText(row.value(1))).trimmed();
                    coupons.append(std::move(coupon));
                });
    return coupons;
}

bool VoucherStore::couponStoredElsewhere(const QString& payRef, qint64 rno) {
    const StaffCouponRef mine = StaffCouponRef::split(payRef).trimmed();
    if (mine.coupon.isEmpty())
        return false;
    for (ResultSet rows = cnt.query(otherCouponRecordsSql(cnt.dialect(), payRef, rno)); !rows.eof();
         rows.moveNext()) {
        const StaffCouponRef other = StaffCouponRef::split(fieldText(rows.value(0))).trimmed();
        if (other.company == mine.company && other.coupon == mine.coupon)
            return true;
    }
    return false;
}

DayMarks VoucherStore::marksOfDay(const QString& businessDate) {
    ResultSet counts = cnt.query(marksSql(businessDate));
    return {counts.value(0).toInt(), counts.value(1).toInt()};
}

int VoucherStore::clearGiftVouchers(const QString& businessDate) {
    return cnt.execute(giftVoucherClearingSql(businessDate));
}

VoucherStore::Change VoucherStore::updateAmount(qint64 rno, Money amount) {
    return cnt.execute(amountUpdateSql(amount, rno)) == 1 ? Change::Done : Change::RowGone;
}

// --- DayWrite ----------------------------------------------------------------------------------

namespace {

// The name every workstation's read locks; any fixed name serves, as long as all agree.
const QString kReadLockName = QStringLiteral("ROZAV ORN_TK read");

} // namespace

DayWrite::DayWrite(VoucherStore& store)
    : store(store) {
    if (!store.cnt.dialect().locksWrites())
        return; // Access and Oracle: statements stand alone, as they always have
    try {
        begin();
    } catch (const Failure&) {
        rollBack(); // a read that never had the lock has written nothing
        throw;
    }
    open = true;
}

// Each lock is waited for as long as the connection's lock time-out lets it.
void DayWrite::begin() {
    Connection& cnt = store.cnt;
    for (const QString& sql :
         cnt.dialect().lockedBeginStatements(kReadLockName, Connection::kLockWaitSeconds * 1000))
        cnt.execute(sql);
    if (cnt.dialect().abortsTransactionOnFailure())
        cnt.beginStatementSavepoints();
}

void DayWrite::rollBack() {
    Connection& cnt = store.cnt;
    cnt.abandonStatementSavepoints();
    try {
        cnt.execute(cnt.dialect().rollbackSql());
    } catch (const Failure&) {
        // No transaction was open, or the connection is gone: nothing is left to end.
    }
}

void DayWrite::commit() {
    if (!open)
        return;
    open = false;
    Connection& cnt = store.cnt;
    try {
        if (cnt.dialect().abortsTransactionOnFailure())
            cnt.endStatementSavepoints();
        cnt.execute(cnt.dialect().commitSql());
    } catch (const Failure& failure) {
        rollBack();
        throw Failure{failure.number,
                      QStringLiteral("讀取點單的寫入未能完成，已寫入的資料未保存: ") +
                          failure.message};
    }
}

DayWrite::~DayWrite() {
    try {
        commit();
    } catch (const Failure&) {
        // Told by a commit() of its own wherever the outcome matters.
    }
}
