// The report logo is read only from a regular file of a sane size: a pipe, a device, a folder,
// a missing or an oversized file gives no bytes at once, so the window that loads the logo at
// start can never wait on it.
#include "base/big5.h"
#include "base/globals.h"
#include "base/logofile.h"
#include "stuckpipe.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class LogoFileTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(folder.isValid());
        globals().LogFile = folder.filePath(QStringLiteral("ROZAV.LOG"));
        QFile::remove(globals().LogFile);
    }

    void regularFileIsRead_data() {
        QTest::addColumn<qint64>("size");
        QTest::newRow("small picture") << qint64(1234);
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("at the limit") << kMaxLogoBytes;
    }
    void regularFileIsRead() {
        QFETCH(qint64, size);
        QByteArray bytes(size, '\0');
        for (qint64 i = 0; i < size; i += 4096)
            bytes[i] = char(i / 4096);
        const QString path = writeFile(folder.filePath(QStringLiteral("店徽.bmp")), bytes);
        QCOMPARE(readLogoFile(path), bytes);
        QCOMPARE(traceLog(), QString());
    }

    // Each is skipped with a trace line saying why, or silently when there is nothing there.
    void otherPathsGiveNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("traceLine");
        const QString notRegular = QStringLiteral("報表圖檔不是一般檔案, 不讀取: ");
        QTest::newRow("empty path") << QString() << QString();
        QTest::newRow("missing") << folder.filePath(QStringLiteral("gone.bmp")) << QString();
        QTest::newRow("folder") << folder.path() << notRegular + folder.path();
        QTest::newRow("endless device") << "/dev/zero" << notRegular + "/dev/zero";
        QTest::newRow("empty device") << "/dev/null" << notRegular + "/dev/null";
    }
    void otherPathsGiveNothing() {
        QFETCH(QString, path);
        QCOMPARE(readLogoFile(path), QByteArray());
        QFETCH(QString, traceLine);
        QVERIFY2(traceLine.isEmpty() ? traceLog().isEmpty()
                                     : traceLog().endsWith(traceLine + "\r\n"),
                 qPrintable(traceLog()));
    }

    void oversizedFileGivesNothing() {
        const QString path = folder.filePath(QStringLiteral("huge.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kMaxLogoBytes + 1)); // sparse: takes no room on the disk
        file.close();
        QCOMPARE(readLogoFile(path), QByteArray());
        QVERIFY2(
            traceLog().endsWith(QStringLiteral("報表圖檔超過 16 MB, 不讀取: ") + path + "\r\n"),
            qPrintable(traceLog()));
    }

    // A pipe nobody writes to, named directly or through a link: nothing is opened, nothing
    // waits.
    void pipeIsNeverOpened_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("pipe") << false;
        QTest::newRow("link to a pipe") << true;
    }
    void pipeIsNeverOpened() {
        QFETCH(bool, throughLink);
        const QString pipePath = folder.filePath(QStringLiteral("logo.pipe"));
        StuckPipe pipe(pipePath);
        QVERIFY(pipe.created());
        QString path = pipePath;
        if (throughLink) {
            path = folder.filePath(QStringLiteral("logo.bmp"));
            QVERIFY(QFile::link(pipePath, path));
        }
        QCOMPARE(readLogoFile(path), QByteArray());
        QVERIFY(!pipe.rescued());
        QVERIFY2(
            traceLog().endsWith(QStringLiteral("報表圖檔不是一般檔案, 不讀取: ") + path + "\r\n"),
            qPrintable(traceLog()));
        if (throughLink)
            QVERIFY(QFile::remove(path));
    }

private:
    QString traceLog() const {
        QFile file(globals().LogFile);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

    QTemporaryDir folder;
};

QTEST_MAIN(LogoFileTest)
#include "tst_logofile.moc"
