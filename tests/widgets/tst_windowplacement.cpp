// Where the program's windows open: centred above the bottom band, or against the right edge,
// worked out in twips from the screen the desktop service reports.
#include "base/utils.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "widgets/windowplacement.h"

#include <QTest>
#include <QWidget>

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void centerForm_data();
    void centerForm();
    void placeBottomRight_data();
    void placeBottomRight();
    void placingNothingIsHarmless();

private:
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;
};

void WindowPlacementTest::init() {
    // Each test gets fresh fakes and a fresh dialog recorder; cleanup drops them in reverse order
    // of creation.
    fakes = std::make_unique<FakePlatform>();
    dialogs = std::make_unique<RecordingDialogs>();
}

void WindowPlacementTest::cleanup() {
    dialogs.reset();
    fakes.reset();
}

void WindowPlacementTest::centerForm_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPointF>("expected"); // twips
    // The expected points agree with x = (screen width - window width) / 2 and y = (screen height
    // - window height - 375) / 2: for 9000 by 6000 on 15360 by 11520, x = 6360 / 2 = 3180 and y =
    // 5145 / 2 = 2572.5.
    QTest::newRow("9000 x 6000") << QSize(15360, 11520) << QSize(9000, 6000)
                                 << QPointF(3180, 2572.5);
    QTest::newRow("workstation window")
        << QSize(15360, 11520) << QSize(10440, 7155) << QPointF(2460, 1995);
    // A window larger than the screen gets negative coordinates rather than being held on screen:
    // (9000 - 12000) / 2 = -1500.
    QTest::newRow("larger than the screen")
        << QSize(9000, 6000) << QSize(12000, 9000) << QPointF(-1500, -1687.5);
}

void WindowPlacementTest::centerForm() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPointF, expected);
    fakes->desktop->screen = screen;
    QWidget form;
    // The size is set in whole pixels, so it is already rounded before placement.
    form.resize(twipsToPixels(window.width()), twipsToPixels(window.height()));
    CenterForm(&form);
    // The window system keeps whole pixels: at most half a pixel off.
    QVERIFY(qAbs(pixelsToTwips(form.x()) - expected.x()) <= kTwipsPerPixel / 2.0);
    QVERIFY(qAbs(pixelsToTwips(form.y()) - expected.y()) <= kTwipsPerPixel / 2.0);
}

void WindowPlacementTest::placeBottomRight_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected"); // twips
    // Both expected points put the right edge at 15360 twips and the bottom edge at 11145 twips
    // (11355 + 4005 and 6150 + 4995); no screen is set here, so these rest on what the fake
    // desktop reports unchanged.
    QTest::newRow("4000 x 5000") << QSize(4005, 4995) << QPoint(11355, 6150);
    QTest::newRow("keypad") << QSize(4500, 6000) << QPoint(10860, 5145);
}

void WindowPlacementTest::placeBottomRight() {
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QWidget form;
    form.resize(twipsToPixels(window.width()), twipsToPixels(window.height()));
    PlaceBottomRight(&form);
    // Both sides go through twipsToPixels, so the comparison is exact in pixels.
    QCOMPARE(form.pos(), QPoint(twipsToPixels(expected.x()), twipsToPixels(expected.y())));
}

void WindowPlacementTest::placingNothingIsHarmless() {
    // A null window is ignored and no dialog is recorded.
    CenterForm(nullptr);
    PlaceBottomRight(nullptr);
    QVERIFY(dialogs->calls.isEmpty());
}

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
