#pragma once

#include <QColor>
#include <QFrame>

// A one-line panel with a caption and a flood fill (0 to 100 percent lit from the left), as the
// status bars and message frames of the windows use it. Line breaks in the caption are shown as
// blanks, and a caption too long for the panel ends in an ellipsis; the whole text stays in
// caption() and in the tool tip.
class StatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& text);
    int floodPercent() const;
    void setFloodPercent(int percent); // clamped to 0 .. 100
    QColor floodColor() const;
    void setFloodColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    int floodPercent_ = 0;
    QColor floodColor_;
};
