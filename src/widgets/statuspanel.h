#pragma once

#include <QFrame>

// A one-line panel with a caption and a flood fill (0 to 100 percent lit), as the status bars
// and message frames of the windows use it.
class StatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& text);
    int floodPercent() const;
    void setFloodPercent(int percent);
};
