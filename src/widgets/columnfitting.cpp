#include "widgets/columnfitting.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QTableView>

#include <array>
#include <limits>

namespace {

constexpr int kCellPadding = 12;
constexpr int kHeaderPadding = 20;

// How wide a text can be at most, told from the advances of its letters without laying it out.
// Laid out, a text is as wide as its letters' advances, or narrower where pairs are kerned
// together; the rare pair kerned apart adds at most a pixel, which the cell padding holds.
// Letters that need more than their own advance (outside the basic plane, controls such as TAB)
// give no bound.
class LetterWidths {
public:
    explicit LetterWidths(const QFont& font)
        : metrics(font) {}

    int mostWidth(const QString& text) {
        qreal sum = 0;
        for (const QChar letter : text) {
            const char16_t code = letter.unicode();
            if (code < 0x20 || letter.isSurrogate())
                return std::numeric_limits<int>::max() / 2;
            sum += advance(code);
        }
        return qRound(sum); // rounded as a measured width is
    }

private:
    qreal advance(char16_t code) {
        if (code < latin.size()) {
            if (latin[code] < 0)
                latin[code] = metrics.horizontalAdvance(QChar(code));
            return latin[code];
        }
        auto known = others.constFind(code);
        if (known == others.constEnd())
            known = others.insert(code, metrics.horizontalAdvance(QChar(code)));
        return *known;
    }

    QFontMetricsF metrics;
    std::array<qreal, 256> latin = filled(-1);
    QHash<char16_t, qreal> others;

    static std::array<qreal, 256> filled(qreal value) {
        std::array<qreal, 256> values;
        values.fill(value);
        return values;
    }
};

} // namespace

QList<int> fittedColumnWidths(const QTableView& view, int firstCol, int lastCol) {
    QList<int> widths;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return widths;
    const QFontMetrics cellMetrics = view.fontMetrics();
    const QHeaderView* header = view.horizontalHeader();
    const QFontMetrics headerMetrics = header->fontMetrics();
    const bool headerShown = !header->isHidden();
    LetterWidths letters(view.font());
    const int rowCount = model->rowCount();
    for (int col = qMax(0, firstCol); col <= qMin(lastCol, model->columnCount() - 1); ++col) {
        if (view.isColumnHidden(col)) {
            widths << -1;
            continue;
        }
        int width = headerShown ? headerMetrics.horizontalAdvance(
                                      model->headerData(col, Qt::Horizontal).toString()) +
                                      kHeaderPadding
                                : 0;
        for (int row = 0; row < rowCount; ++row) {
            const QString text = model->index(row, col).data().toString();
            if (letters.mostWidth(text) + kCellPadding > width)
                width = qMax(width, cellMetrics.horizontalAdvance(text) + kCellPadding);
        }
        widths << width;
    }
    return widths;
}
