// The Debian package ./test.sh builds (ROZAV_DEB names it): what it installs where, what it
// depends on, and the packaged program run from an extracted copy on the demo outlet.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// No display of any kind, and per-user settings of the test's own.
QProcessEnvironment withoutDisplay(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    return environment;
}

QString packagePath() {
    return qEnvironmentVariable("ROZAV_DEB");
}

#define REQUIRE_PACKAGE()                                                                          \
    do {                                                                                           \
        if (packagePath().isEmpty())                                                               \
            QSKIP("no package given (ROZAV_DEB; ./test.sh builds it with cpack -G DEB)");          \
        QVERIFY2(QFileInfo(packagePath()).isFile(), qPrintable(packagePath()));                    \
    } while (false)

} // namespace

class PackageTest : public QObject {
    Q_OBJECT

private slots:
    // Every file where the README says it lives, and nothing else: no settings file, no logs,
    // no test programs.
    void fileList() {
        REQUIRE_PACKAGE();
        const Run listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), packagePath()});
        QCOMPARE(listing.exitCode, 0);
        QStringList files;
        static const QRegularExpression entry(
            QStringLiteral("^([-l])\\S+\\s+\\S+\\s+\\d+\\s+\\S+ \\S+ \\.(\\S+)(.*)$"));
        for (const QString& line : listing.output.split('\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = entry.match(line);
            if (match.hasMatch())
                files << match.captured(2) + match.captured(3);
        }
        files.sort();
        QCOMPARE(files, QStringList({
                            "/lib/systemd/system/rozav-day.service",
                            "/lib/systemd/system/rozav-day.timer",
                            "/opt/rozav/README.md",
                            "/opt/rozav/ROZAV",
                            "/opt/rozav/rozav_seed",
                            "/usr/bin/ROZAV -> /opt/rozav/ROZAV",
                            "/usr/share/applications/rozav.desktop",
                            "/usr/share/icons/hicolor/scalable/apps/rozav.svg",
                        }));
    }

    void dependsOnWhatTheProgramLoads() {
        REQUIRE_PACKAGE();
        const Run depends = run(QStringLiteral("dpkg-deb"),
                                {QStringLiteral("-f"), packagePath(), QStringLiteral("Depends")});
        QCOMPARE(depends.exitCode, 0);
        for (const char* package :
             {"libqt6sql6-psql", "libqt6sql6-odbc", "libqt6sql6-sqlite", "tdsodbc", "odbc-mdbtools",
              "fonts-arphic-uming", "fonts-arphic-ukai", "fonts-liberation", "qt6-qpa-plugins",
              "libqt6widgets6", "libqt6sql6 ", "libqt6printsupport6", "libqt6serialport6",
              "libqt6network6"})
            QVERIFY2(depends.output.contains(QLatin1String(package)), package);
    }

    // The unit files are installed, never enabled: the package ships no link into a target.
    void serviceIsNotEnabled() {
        REQUIRE_PACKAGE();
        QTemporaryDir root;
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), packagePath(), root.path()})
                     .exitCode,
                 0);
        QVERIFY(QFileInfo(root.filePath("lib/systemd/system/rozav-day.timer")).isFile());
        QVERIFY(!QDir(root.filePath("etc/systemd")).exists());
        const Run postinst = run(QStringLiteral("dpkg-deb"),
                                 {QStringLiteral("-I"), packagePath(), QStringLiteral("postinst")});
        QVERIFY(postinst.output.contains("chmod 2775 /opt/rozav"));
        QVERIFY(!postinst.output.contains("systemctl enable"));
    }

    // The packaged program, as it lies in the package, on the demo outlet its own seeder makes:
    // it starts without any display, and its check finds nothing that blocks the day's work.
    void packagedProgramRuns() {
        REQUIRE_PACKAGE();
        QTemporaryDir root;
        QTemporaryDir home;
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), packagePath(), root.path()})
                     .exitCode,
                 0);
        const QDir folder(root.filePath(QStringLiteral("opt/rozav")));
        const QString program = folder.filePath(QStringLiteral("ROZAV"));
        const QProcessEnvironment environment = withoutDisplay(home.path());

        const Run version = run(program, {QStringLiteral("--version")}, environment);
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^ROZAV 歐恩票券上傳作業 V\\d+\\.\\d+\\.\\d+\\n$"))
                .match(version.output)
                .hasMatch(),
            qPrintable(version.output));

        QCOMPARE(run(folder.filePath(QStringLiteral("rozav_seed")),
                     {QStringLiteral("--sqlite"), folder.filePath(QStringLiteral("demo.db")),
                      QStringLiteral("--ini"), folder.filePath(QStringLiteral("ROZAV.INI"))})
                     .exitCode,
                 0);
        const Run check = run(program, {QStringLiteral("--check")}, environment);
        QCOMPARE(check.exitCode, 0);
        const QStringList lines = check.output.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("[正常] 設定檔: ") +
                                folder.filePath(QStringLiteral("ROZAV.INI")) +
                                QStringLiteral("，Big5 編碼")),
                 qPrintable(check.output));
        QVERIFY2(lines.contains(QStringLiteral("[正常] 設定 CustName: 歐恩示範門市")),
                 qPrintable(check.output));
        QVERIFY2(lines.filter(QStringLiteral("[正常] 資料庫: 已連線，種類 SQLITE")).size() == 1,
                 qPrintable(check.output));
        QVERIFY2(lines.constLast().startsWith(QStringLiteral("檢查完成: 沒有妨礙作業的問題")),
                 qPrintable(check.output));
        QVERIFY(lines.filter(QStringLiteral("[錯誤]")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
