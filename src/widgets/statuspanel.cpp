/*
 * Paints a framed one-line panel: the caption, flattened to one line and elided, then the lit part
 * on top, which redraws the same text in the highlighted-text colour clipped to that part. Each
 * setter stores its value and calls update(), so every change repaints; a left click released
 * inside the panel emits clicked().
 */
#include "widgets/statuspanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTextMargin = 6;
}

StatusPanel::StatusPanel(QWidget* parent)
    : QFrame(parent)
    , floodColor_(0, 0, 192) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
}

QString StatusPanel::caption() const {
    return caption_;
}

void StatusPanel::setCaption(const QString& text) {
    caption_ = text;
    setToolTip(text);
    update();
}

int StatusPanel::floodPercent() const {
    return floodPercent_;
}

void StatusPanel::setFloodPercent(int percent) {
    floodPercent_ = qBound(0, percent, 100);
    update();
}

QColor StatusPanel::floodColor() const {
    return floodColor_;
}

void StatusPanel::setFloodColor(const QColor& color) {
    floodColor_ = color;
    update();
}

QSize StatusPanel::sizeHint() const {
    const int frame = 2 * frameWidth();
    // About 30 average characters wide and the text height plus 8 high, both plus the frame on
    // each side.
    return {fontMetrics().averageCharWidth() * 30 + frame, fontMetrics().height() + 8 + frame};
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    QString line = caption_;
    // CRLF is replaced first so the pair becomes one blank rather than two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QRect textArea = area.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // The caption is elided to the width left after a margin on each side.
    const QString shown = fontMetrics().elidedText(line, Qt::ElideRight, textArea.width());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textArea, flags, shown);

    if (floodPercent_ > 0) {
        // The lit part shows the caption in the highlight's text colour, so it stays readable.
        QRect flood = area;
        // Integer percentage of the full width: 200 px at 33 percent lights 66 px.
        flood.setWidth(area.width() * floodPercent_ / 100);
        // Clipping confines the second drawing of the text to the lit part, so the unlit part
        // keeps the normal text colour.
        painter.setClipRect(flood);
        painter.fillRect(flood, floodColor_);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(textArea, flags, shown);
    }
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // A release outside the panel, after dragging off it, does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
