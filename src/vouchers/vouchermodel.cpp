/*
 * Serves one page of vouchers to a Qt view. A VoucherPage fixes the page's pay code, its columns
 * and how many leading columns are fixed. VoucherModel holds the page's vouchers in row order,
 * together with an index from each voucher key to the lowest row holding it and the number of rows
 * holding it. Every change goes through append, insert, replace, setStatus, setMark, setData or
 * removeRows, which keep rows and index in step and signal the view. findRow and the fast path of
 * match answer a key lookup from the index without scanning.
 */
#include "vouchers/vouchermodel.h"

namespace {

// A visible column: amounts are right-aligned and everything else left-aligned, and only a column
// passed as editable can be typed into, then only on an unmarked voucher.
VoucherColumn shown(const QString& header, VoucherField field, bool editable = false) {
    const Qt::Alignment alignment = field == VoucherField::Amount ? Qt::AlignRight : Qt::AlignLeft;
    return {header, field, alignment, false, editable};
}

// A column the page keeps but a view hides; it is never editable.
VoucherColumn hidden(const QString& header, VoucherField field) {
    return {header, field, Qt::AlignLeft, true, false};
}

} // namespace

int VoucherPage::columnOf(VoucherField field) const {
    // A linear search over the page's few columns; -1 when the page has no column for the field,
    // which match() then treats as having no key column.
    for (int col = 0; col < columns.size(); ++col)
        if (columns[col].field == field)
            return col;
    return -1;
}

std::optional<VoucherField> VoucherPage::fieldAt(int column) const {
    if (column < 0 || column >= columns.size())
        return std::nullopt;
    return columns[column].field;
}

// Built on first call and shared by every model of this page; no column is editable and none is
// fixed, so every cell is enabled and selectable but none can be typed into.
const VoucherPage& VoucherPage::giftVouchers() {
    static const VoucherPage page{PayCode::GiftVoucher,
                                  {hidden(QStringLiteral("KEY"), VoucherField::Key),
                                   hidden(QStringLiteral("RNO"), VoucherField::RNo),
                                   shown(QStringLiteral("帳單號"), VoucherField::Bill),
                                   shown(QStringLiteral("金額"), VoucherField::Amount),
                                   shown(QStringLiteral("券號"), VoucherField::Reference),
                                   shown(QStringLiteral("上傳"), VoucherField::Mark),
                                   shown(QStringLiteral("狀態"), VoucherField::Status)},
                                  0};
    return page;
}

const VoucherPage& VoucherPage::staffCoupons() {
    // The first four columns (key, record number, bill, amount) are fixed by the 4 that closes the
    // list; only company, staff code and coupon number can be typed, and a new coupon number
    // changes the row's key.
    static const VoucherPage page{PayCode::StaffCoupon,
                                  {hidden(QStringLiteral("RNO"), VoucherField::Key),
                                   hidden(QStringLiteral("KEY"), VoucherField::RNo),
                                   shown(QStringLiteral("帳單號"), VoucherField::Bill),
                                   shown(QStringLiteral("金額"), VoucherField::Amount),
                                   shown(QStringLiteral("公司別"), VoucherField::Company, true),
                                   shown(QStringLiteral("人事代碼"), VoucherField::Staff, true),
                                   shown(QStringLiteral("券號"), VoucherField::Coupon, true),
                                   shown(QStringLiteral("上傳"), VoucherField::Mark),
                                   shown(QStringLiteral("狀態"), VoucherField::Status)},
                                  4};
    return page;
}

VoucherModel::VoucherModel(const VoucherPage& page, QObject* parent)
    : QAbstractTableModel(parent)
    , page_(page) {}

void VoucherModel::append(const Voucher& voucher) {
    // Appending is an insert at the end, so no index entry has to shift.
    insert(count(), voucher);
}

void VoucherModel::append(QList<Voucher> vouchers) {
    if (vouchers.isEmpty())
        return;
    // The new rows take places count() to count() + n - 1: three vouchers onto a page of five
    // become rows 5 to 7.
    const int first = count();
    beginInsertRows({}, first, first + int(vouchers.size()) - 1);
    // A listing into an empty page keeps the block it came in: appending would copy every
    // voucher once more, which at a hundred thousand is tens of megabytes at the peak.
    if (vouchers_.isEmpty())
        vouchers_ = std::move(vouchers);
    else
        vouchers_.append(std::move(vouchers));
    // Reserving for the whole page keeps the hash from growing step by step while a long listing
    // is indexed.
    keys_.reserve(vouchers_.size());
    for (int row = first; row < count(); ++row) {
        // A key already indexed from earlier rows only counts up, since its first row is lower
        // than any new one.
        Q_ASSERT(vouchers_[row].payCode == page_.payCode);
        indexKey(vouchers_[row].key(), row);
    }
    endInsertRows();
}

void VoucherModel::insert(int row, const Voucher& voucher) {
    Q_ASSERT(voucher.payCode == page_.payCode);
    // A row past either end is clamped: insert(-1, v) puts the voucher first, insert(count() + 5,
    // v) puts it last.
    row = qBound(0, row, count());
    beginInsertRows({}, row, row);
    // Keys whose first row is at or below the insertion point move down one before the new row
    // takes its place; inserting at the end shifts nothing.
    if (row < count())
        shiftIndex(row, 1);
    vouchers_.insert(row, voucher);
    indexKey(voucher.key(), row);
    endInsertRows();
}

void VoucherModel::replace(int row, const Voucher& voucher) {
    Q_ASSERT(voucher.payCode == page_.payCode);
    if (row >= 0 && row < count())
        changeVoucher(row, voucher);
}

void VoucherModel::remove(int row) {
    removeRows(row, 1);
}

void VoucherModel::clear() {
    // The whole-page branch of removeRows drops list and index at once; on an empty page
    // removeRows refuses a count of 0 and nothing is signalled.
    removeRows(0, count());
}

void VoucherModel::setStatus(int row, const QString& status) {
    if (row < 0 || row >= count())
        return;
    // The row is copied and changed as a whole so that changeVoucher compares keys and signals the
    // view; status and mark are not part of the key, so the index stays as it is.
    Voucher changed = vouchers_[row];
    changed.status = status;
    changeVoucher(row, changed);
}

void VoucherModel::setMark(int row, const QString& mark) {
    if (row < 0 || row >= count())
        return;
    Voucher changed = vouchers_[row];
    changed.mark = mark;
    changeVoucher(row, changed);
}

int VoucherModel::findRow(const QString& key) const {
    const auto found = keys_.constFind(key);
    // Where several rows share a key, the lowest of them is returned; -1 when no row holds it.
    return found == keys_.constEnd() ? -1 : found->first;
}

Money VoucherModel::total() const {
    // The running sum throws Failure once it leaves the money range; an empty page totals 0.
    Money sum;
    for (const Voucher& voucher : vouchers_)
        sum += voucher.amount;
    return sum;
}

int VoucherModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : count();
}

int VoucherModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(page_.columns.size());
}

QVariant VoucherModel::data(const QModelIndex& index, int role) const {
    if (!holds(index))
        return {};
    const VoucherColumn& column = page_.columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Display and edit give the same text, so an editor opens with the amount as toString()
        // writes it and hands it back to Money::parse.
        return text(vouchers_[index.row()], column.field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant VoucherModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return page_.columns[section].header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags VoucherModel::flags(const QModelIndex& index) const {
    if (!holds(index))
        return Qt::NoItemFlags;
    // Fixed cells are not enabled, so the cursor (keys and clicks) passes them by.
    if (index.column() < page_.fixedColumns)
        return Qt::ItemNeverHasChildren;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // An uploaded voucher belongs to the host: nothing of it is typed over.
    if (page_.columns[index.column()].editable && !vouchers_[index.row()].isMarked())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool VoucherModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only cells that flags() makes editable take a value, so fixed columns, pages without
    // editable columns and marked vouchers all refuse an edit here.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) ||
        !value.canConvert<QString>())
        return false;
    Voucher changed = vouchers_[index.row()];
    const QString text = value.toString();
    switch (page_.columns[index.column()].field) {
    case VoucherField::Bill:
        changed.bill = text;
        break;
    case VoucherField::Amount: {
        const std::optional<Money> amount = Money::parse(text);
        // Text that is no amount, or one beyond the money range, leaves the row as it was and the
        // edit is refused.
        if (!amount)
            return false;
        changed.amount = *amount;
        break;
    }
    case VoucherField::Reference:
        changed.reference = text;
        break;
    case VoucherField::Company:
        changed.company = text;
        break;
    case VoucherField::Staff:
        changed.staff = text;
        break;
    case VoucherField::Coupon:
        changed.coupon = text;
        break;
    // Never typed: the key follows the bill and reference, the record number is the store's,
    // the mark the host's, the status what the last save left.
    case VoucherField::Key:
    case VoucherField::RNo:
    case VoucherField::Mark:
    case VoucherField::Status:
        return false;
    }
    // The row is replaced only after every check passed, so a refused edit changes neither the
    // voucher nor the index.
    changeVoucher(index.row(), changed);
    return true;
}

bool VoucherModel::removeRows(int row, int count, const QModelIndex& parent) {
    // A range running past the last row is refused whole rather than cut short: removeRows(3, 4)
    // on five rows removes nothing.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > this->count())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // Removing every row skips the per-key bookkeeping entirely.
    if (count == this->count()) {
        vouchers_.clear();
        keys_.clear();
    } else {
        // Top down: a key's next row is looked for below the removed one, among rows whose
        // place the index still knows.
        for (int r = row; r < row + count; ++r)
            unindexKey(vouchers_[r].key(), r);
        vouchers_.remove(row, count);
        // Rows below the removed block move up by its size: removing rows 1 and 2 of five turns a
        // key first at row 3 into one first at row 1.
        shiftIndex(row + count, -count);
    }
    endRemoveRows();
    return true;
}

QModelIndexList VoucherModel::match(const QModelIndex& start, int role, const QVariant& value,
                                    int hits, Qt::MatchFlags flags) const {
    const int keyColumn = page_.columnOf(VoucherField::Key);
    // The index answers only the lookup that finds one row by its exact key: from the first row,
    // in the key column, one hit, an exact match on a string value. Any other search scans through
    // the base class.
    const bool keyLookUp =
        keyColumn >= 0 && start.isValid() && start.row() == 0 && start.column() == keyColumn &&
        (role == Qt::DisplayRole || role == Qt::EditRole) && hits == 1 &&
        (flags & Qt::MatchTypeMask) == Qt::MatchExactly && value.typeId() == QMetaType::QString;
    if (!keyLookUp)
        return QAbstractTableModel::match(start, role, value, hits, flags);
    const int row = findRow(value.toString());
    // The hit is reported in the key column of the key's lowest row.
    return row < 0 ? QModelIndexList() : QModelIndexList{index(row, keyColumn)};
}

bool VoucherModel::holds(const QModelIndex& index) const {
    // Row and column are checked against the model as it is now, so an index kept from before a
    // removal yields nothing instead of reading past the list.
    return index.isValid() && index.model() == this && index.row() < count() &&
           index.column() < columnCount();
}

QString VoucherModel::text(const Voucher& voucher, VoucherField field) const {
    switch (field) {
    case VoucherField::Key:
        return voucher.key();
    case VoucherField::RNo:
        // A voucher never stored shows an empty cell; one whose record number is 0 shows "0".
        return voucher.rno ? QString::number(*voucher.rno) : QString();
    case VoucherField::Bill:
        return voucher.bill;
    case VoucherField::Amount:
        return voucher.amount.toString();
    case VoucherField::Reference:
        return voucher.reference;
    case VoucherField::Company:
        return voucher.company;
    case VoucherField::Staff:
        return voucher.staff;
    case VoucherField::Coupon:
        return voucher.coupon;
    case VoucherField::Mark:
        return voucher.mark;
    case VoucherField::Status:
        return voucher.status;
    }
    return {};
}

void VoucherModel::changeVoucher(int row, const Voucher& changed) {
    // The old key is unindexed while the row still holds the old voucher, as unindexKey requires;
    // a change that keeps the key leaves the index alone.
    const QString oldKey = vouchers_[row].key();
    const QString newKey = changed.key();
    if (newKey != oldKey) {
        unindexKey(oldKey, row);
        indexKey(newKey, row);
    }
    vouchers_[row] = changed;
    // The whole row is signalled because a change of one field can also change the key column's
    // text.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void VoucherModel::indexKey(const QString& key, int row) {
    // A new key starts with a count of 1; a repeated one counts up and keeps the lower of its rows
    // as first.
    auto found = keys_.find(key);
    if (found == keys_.end()) {
        keys_.insert(key, {row, 1});
        return;
    }
    ++found->count;
    found->first = qMin(found->first, row);
}

// Called while `row` still holds the key; the rows below it are as the index knows them.
void VoucherModel::unindexKey(const QString& key, int row) {
    auto found = keys_.find(key);
    if (found == keys_.end())
        return;
    // Dropping the last row with the key removes the entry; otherwise only dropping the key's
    // first row needs a new first.
    if (--found->count == 0) {
        keys_.erase(found);
        return;
    }
    if (found->first != row)
        return;
    // Only a key held by several rows gets here, which the pages refuse to make but a table
    // may still hold; the next row with it is looked for below.
    for (int next = row + 1; next < count(); ++next) {
        if (vouchers_[next].key() == key) {
            found->first = next;
            return;
        }
    }
}

void VoucherModel::shiftIndex(int fromRow, int by) {
    // Every key is visited, so each insert or removal away from the end costs a pass over the
    // whole index.
    for (KeyRows& rows : keys_)
        if (rows.first >= fromRow)
            rows.first += by;
}
