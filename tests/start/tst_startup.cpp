// The start-up order: a second copy ends at once with code 0 while the first runs, the program's
// folder (or the data folder named) holds the settings file and logs whatever the working
// folder, and the workstation window is shown centred.
#include "base/globals.h"
#include "base/utils.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "start/bmrozav.h"
#include "testfiles.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of the program in a folder of its own, started as a real process. Each copy gets a
// session of its own (runtime folder) unless it is given the one of another copy.
class ProgramCopy {
public:
    explicit ProgramCopy(const QString& sessionFolder = QString())
        : session(sessionFolder.isEmpty() ? ownSession.path() : sessionFolder) {
        QFile::setPermissions(ownSession.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(QStringLiteral(ROZAV_EXECUTABLE), programFile());
    }
    ~ProgramCopy() {
        process.kill();
        process.waitForFinished();
    }

    QString folder() const { return programFolder.path(); }
    QString programFile() const { return programFolder.filePath("ROZAV" + executableSuffix()); }
    QString lockFile() const { return QDir(session).filePath("ROZAV.lock"); }
    QString sessionFolder() const { return session; }

    void start(const QString& workingFolder, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The session's own folder: the runtime folder on POSIX systems, the temporary folder
        // on Windows.
        environment.insert("XDG_RUNTIME_DIR", session);
        environment.insert("TMP", QDir::toNativeSeparators(session));
        environment.insert("TEMP", QDir::toNativeSeparators(session));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingFolder);
        process.start(programFile(), arguments);
    }

    QProcess process;

private:
    QTemporaryDir programFolder;
    QTemporaryDir ownSession;
    QString session;
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void secondCopyInProcessTouchesNothing();
    void showsWorkstationCentred();
    void secondCopyEndsWhileFirstRuns();
    void filesComeFromProgramFolder();
    void windowOpensOnNamedDataFolder();
};

void StartupTest::secondCopyInProcessTouchesNothing() {
    FakePlatform fakes;
    RecordingDialogs dialogs;
    fakes.instanceLock->othersRunning = true;
    globals() = Globals();
    const QString current = QDir::currentPath();
    QVERIFY(!Main());
    QVERIFY(!shownWorkstation());
    QCOMPARE(QDir::currentPath(), current);
    QCOMPARE(globals().ProgramFolder, QString());
    QCOMPARE(globals().IniFile, QString());
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(dialogs.beeps, 0);
}

void StartupTest::showsWorkstationCentred() {
    FakePlatform fakes;
    RecordingDialogs dialogs;
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path());
    globals() = Globals();
    QVERIFY(Main());
    const QString program = QCoreApplication::applicationDirPath();
    QCOMPARE(QDir::current(), QDir(program));
    QCOMPARE(globals().ProgramFolder, program);
    QCOMPARE(globals().IniFile, program + "/ROZAV.INI");
    QCOMPARE(globals().ErrFile, program + "/ROZAV.ERR");
    fmROZAV* window = shownWorkstation();
    QVERIFY(window);
    const QSize screen = fakes.desktop->screen;
    // Centred before it was shown, when the window had no frame yet.
    const QSize size = window->size() * kTwipsPerPixel;
    QCOMPARE(window->pos(), QPoint(twipsToPixels((screen.width() - size.width()) / 2.0),
                                   twipsToPixels((screen.height() - size.height() - 375) / 2.0)));
    delete window;
}

void StartupTest::secondCopyEndsWhileFirstRuns() {
    ProgramCopy first;
    first.start(first.folder());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(first.lockFile()), 30000);
    QCOMPARE(first.process.state(), QProcess::Running);

    ProgramCopy second(first.sessionFolder());
    second.start(second.folder());
    QVERIFY(second.process.waitForFinished(30000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY(!QFile::exists(QDir(second.folder()).filePath("ROZAV.ERR")));
    QCOMPARE(first.process.state(), QProcess::Running);
}

void StartupTest::filesComeFromProgramFolder() {
    ProgramCopy copy;
    QTemporaryDir workingFolder;
    const QString programLog = QDir(copy.folder()).filePath("ROZAV.LOG");
    const QString otherLog = QDir(workingFolder.path()).filePath("ROZAV.LOG");
    writeFile(programLog, QByteArray(102401, 'L'));
    writeFile(otherLog, QByteArray(102401, 'L'));
    copy.start(workingFolder.path());
    // The size check at start deletes the program folder's oversized trace log.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(programLog).size() < 102401, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy.lockFile()), 30000);
    QCOMPARE(QFileInfo(otherLog).size(), 102401);
    QVERIFY(!QFile::exists(QDir(workingFolder.path()).filePath("ROZAV.ERR")));
    QCOMPARE(copy.process.state(), QProcess::Running);
}

// The data folder named as the only argument (relative to the working folder): the window opens,
// and its files are that folder's, not the program's.
void StartupTest::windowOpensOnNamedDataFolder() {
    ProgramCopy copy;
    QTemporaryDir workingFolder;
    QVERIFY(QDir(workingFolder.path()).mkdir("data"));
    const QString programLog = QDir(copy.folder()).filePath("ROZAV.LOG");
    const QString dataLog = QDir(workingFolder.path()).filePath("data/ROZAV.LOG");
    writeFile(programLog, QByteArray(102401, 'L'));
    writeFile(dataLog, QByteArray(102401, 'L'));
    copy.start(workingFolder.path(), {QStringLiteral("--data-folder"), QStringLiteral("data")});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dataLog).size() < 102401, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy.lockFile()), 30000);
    QCOMPARE(QFileInfo(programLog).size(), 102401);
    QCOMPARE(copy.process.state(), QProcess::Running);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
