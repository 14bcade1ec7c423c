#pragma once

#include "vouchers/voucher.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <optional>

// The vouchers of one page of the workstation (gift vouchers or staff coupons) as a table: one
// row per voucher, the columns laid out by the page's descriptor. Rows are found by their key
// through an index that every change keeps true, so a read of many bills never scans the page.
//
// The model is plain data: it says which cells are fixed, editable and how they align, and the
// grid that shows it decides how that looks.

// Which value of a voucher a column shows.
enum class VoucherField { Key, RNo, Bill, Amount, Reference, Company, Staff, Coupon, Mark, Status };

struct VoucherColumn {
    QString header;
    VoucherField field;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool hidden = false;
    bool editable = false; // the cashier types it in the grid
};

// One page of vouchers: its pay code and the columns its grid has, in their order. Columns left
// of `fixedColumns` are fixed: shown but never the cursor's place.
struct VoucherPage {
    PayCode payCode;
    QList<VoucherColumn> columns;
    int fixedColumns = 0;

    // The first column showing `field`, or -1.
    int columnOf(VoucherField field) const;
    // The field a column shows; none outside the columns.
    std::optional<VoucherField> fieldAt(int column) const;

    // 禮券: KEY, RNO, 帳單號, 金額, 券號, 上傳, 狀態; key and record number hidden; nothing typed.
    static const VoucherPage& giftVouchers();
    // 員工點券: headers RNO, KEY, 帳單號, 金額, 公司別, 人事代碼, 券號, 上傳, 狀態. The hidden
    // column 0 holds the key and column 1 the record number, whatever their headers say, as the
    // grid has always been laid out; bill and amount are fixed, company, staff code and coupon
    // number typed.
    static const VoucherPage& staffCoupons();
};

class VoucherModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VoucherModel(const VoucherPage& page, QObject* parent = nullptr);

    const VoucherPage& page() const { return page_; }

    int count() const { return int(vouchers_.size()); }
    const Voucher& at(int row) const { return vouchers_.at(row); }

    // Each voucher must be of the page's pay code.
    void append(const Voucher& voucher);
    // Many vouchers in one step, as a listing brings them: the views hear of them once.
    void append(QList<Voucher> vouchers);
    void insert(int row, const Voucher& voucher);
    void replace(int row, const Voucher& voucher);
    void remove(int row);
    void clear();

    void setStatus(int row, const QString& status);
    void setMark(int row, const QString& mark);

    // The first row whose voucher has this key, or -1.
    int findRow(const QString& key) const;
    // The sum of the page's amounts, exact.
    Money total() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The editable columns of an unmarked voucher take a text; an amount must be a decimal
    // number. A changed coupon number moves the voucher's key with it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    // An exact look-up of a key in the key column is answered from the index.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

private:
    bool holds(const QModelIndex& index) const; // a cell of this model
    QString text(const Voucher& voucher, VoucherField field) const;
    void changeVoucher(int row, const Voucher& changed);

    // Key index: where each key first stands and how many rows have it.
    void indexKey(const QString& key, int row);
    void unindexKey(const QString& key, int row);
    void shiftIndex(int fromRow, int by);

    struct KeyRows {
        int first;
        int count;
    };

    const VoucherPage page_;
    QList<Voucher> vouchers_;
    QHash<QString, KeyRows> keys_;
};
