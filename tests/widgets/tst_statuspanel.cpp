// The status panel: caption, flood fill (as painted), and the click the windows clear it with.
#include "widgets/statuspanel.h"

#include <QSignalSpy>
#include <QTest>

class TestStatusPanel : public QObject {
    Q_OBJECT

private slots:
    // Values above 100 are kept as 100 and values below 0 as 0.
    void floodPercentIsClamped_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("kept");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("half") << 50 << 50;
        QTest::newRow("full") << 100 << 100;
        QTest::newRow("above") << 150 << 100;
        QTest::newRow("below") << -5 << 0;
    }
    void floodPercentIsClamped() {
        QFETCH(int, percent);
        QFETCH(int, kept);
        StatusPanel panel;
        panel.setFloodPercent(percent);
        QCOMPARE(panel.floodPercent(), kept);
    }

    void floodLightsThePanelFromTheLeft() {
        StatusPanel panel;
        panel.resize(200, 30);
        // At 50 a pixel just inside the left edge shows the flood colour and one just inside the
        // right edge does not; at 0 the left pixel loses the colour too.
        panel.setFloodColor(QColor(0, 0, 192));
        panel.setFloodPercent(50);
        // grab renders the panel without it being shown.
        const QImage image = panel.grab().toImage();
        const int y = image.height() / 2;
        QCOMPARE(image.pixelColor(panel.contentsRect().left() + 2, y), QColor(0, 0, 192));
        QVERIFY(image.pixelColor(panel.contentsRect().right() - 2, y) != QColor(0, 0, 192));
        panel.setFloodPercent(0);
        QVERIFY(panel.grab().toImage().pixelColor(panel.contentsRect().left() + 2, y) !=
                QColor(0, 0, 192));
    }

    // The rows cover an empty caption, line breaks, a 5000-character text and characters outside
    // Big5; each must come back unchanged and still render.
    void captionKeepsAnyText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("chinese") << QString("公司簡碼不可超過四碼");
        QTest::newRow("line breaks") << QString("一\r\n二\n三");
        QTest::newRow("long") << QString(5000, QChar(0x6F22));
        QTest::newRow("outside big5") << QString::fromUtf8("😀 €");
    }
    void captionKeepsAnyText() {
        QFETCH(QString, text);
        StatusPanel panel;
        panel.resize(300, 30);
        panel.setCaption(text);
        QCOMPARE(panel.caption(), text);
        QVERIFY(!panel.grab().isNull());
    }

    void clickIsSignalled() {
        StatusPanel panel;
        panel.resize(200, 30);
        QSignalSpy clicked(&panel, &StatusPanel::clicked);
        // A single left click emits clicked exactly once.
        QTest::mouseClick(&panel, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
    }
};

QTEST_MAIN(TestStatusPanel)
#include "tst_statuspanel.moc"
