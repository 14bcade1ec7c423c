// The printer check at start: a POS printer set as the default printer is reported in the
// message window, any other name passes. The load takes the logo only from a regular file.
#include "base/globals.h"
#include "fakeplatform.h"
#include "print/frmprint.h"
#include "print/posprinters.h"
#include "recordingdialogs.h"
#include "stuckpipe.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class TestFrmPrint : public QObject {
    Q_OBJECT

    FakePlatform fakes;
    QTemporaryDir folder;

private slots:
    // The window loads once per run; its first use here finds a logo in place.
    void initTestCase() {
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(Qt::red);
        globals().LogoPath = folder.filePath("logo.png");
        QVERIFY(logo.save(globals().LogoPath));
        frmPrint::instance();
    }
    void posPrinterIsReported_data() {
        QTest::addColumn<QString>("printer");
        for (const QString& name : posPrinterNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void posPrinterIsReported() {
        QFETCH(QString, printer);
        RecordingDialogs dialogs;
        fakes.printers->name = printer;
        frmPrint::instance().CheckSysPrinter();
        QCOMPARE(dialogs.calls,
                 QStringList{"notice|系統預設印表機好像設錯了\r\n" + printer + ":不是A4印表機"});
    }

    void otherPrintersPass_data() {
        QTest::addColumn<QString>("printer");
        for (const char* name : {"p3", "P8", "PL8", "CPrinter2", "HP LaserJet A4", "", " P3"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void otherPrintersPass() {
        QFETCH(QString, printer);
        RecordingDialogs dialogs;
        fakes.printers->name = printer;
        frmPrint::instance().CheckSysPrinter();
        QVERIFY(dialogs.calls.isEmpty());
    }

    void theNamesAreTheSeventeen() { QCOMPARE(posPrinterNames().size(), 17); }

    void loadTakesTheLogoAndShowsNothing() {
        frmPrint& window = frmPrint::instance();
        QCOMPARE(window.windowTitle(), QString("報表預覽畫面"));
        QVERIFY(!window.isVisible());
        auto* logo = window.findChild<QLabel*>("imgLogo");
        QVERIFY(!logo->isVisibleTo(&window));
        QCOMPARE(logo->pixmap().size(), QSize(8, 8));
    }

    // The window loads while the program starts: a logo path naming a pipe that nobody writes
    // to, or a device, leaves the picture empty and keeps nothing waiting.
    void loadSkipsALogoThatIsNoFile_data() {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("pipe") << true;
        QTest::newRow("device") << false;
    }
    void loadSkipsALogoThatIsNoFile() {
        QFETCH(bool, pipe);
        const QString pipePath = folder.filePath("pipe.bmp");
        StuckPipe stuck(pipePath);
        QVERIFY(stuck.created());
        globals().LogoPath = pipe ? pipePath : QStringLiteral("/dev/zero");
        delete &frmPrint::instance(); // the next use loads the window anew
        auto* logo = frmPrint::instance().findChild<QLabel*>("imgLogo");
        QVERIFY(logo->pixmap().isNull());
        QVERIFY(!stuck.rescued());
    }
};

QTEST_MAIN(TestFrmPrint)
#include "tst_frmprint.moc"
