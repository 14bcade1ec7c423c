// The Debian package ./test.sh builds (ROZAV_DEB names it): what it installs where, what it
// depends on, its manual page and service, and the packaged program run from an extracted copy
// on the demo outlet in a data folder of its own.
#include "base/utils.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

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
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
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

// The package's files unpacked into a folder of their own.
struct Unpacked {
    QTemporaryDir root;
    bool ok = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), packagePath(), root.path()})
                  .exitCode == 0;
    QString path(const QString& file) const { return root.filePath(file); }
};

bool hasProgram(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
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
                            "/opt/rozav/bin/ROZAV",
                            "/opt/rozav/bin/rozav_seed",
                            "/usr/bin/ROZAV",
                            "/usr/share/applications/rozav.desktop",
                            "/usr/share/doc/rozav/README.md",
                            "/usr/share/doc/rozav/changelog.gz",
                            "/usr/share/doc/rozav/copyright",
                            "/usr/share/icons/hicolor/scalable/apps/rozav.svg",
                            "/usr/share/man/man1/ROZAV.1.gz",
                        }));
        // Nothing in the package is writable by anyone but root.
        QVERIFY2(!listing.output.contains(QRegularExpression(QStringLiteral("^.{5}w|^.{8}w"),
                                                             QRegularExpression::MultilineOption)),
                 qPrintable(listing.output));
        QVERIFY2(!listing.output.contains(QRegularExpression(QStringLiteral("^\\S+ (?!root/root)"),
                                                             QRegularExpression::MultilineOption)),
                 qPrintable(listing.output));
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

    // The unit files are installed, never enabled: the package ships no link into a target, and
    // its scripts enable nothing. The data folder is made for the group alone.
    void serviceIsNotEnabled() {
        REQUIRE_PACKAGE();
        const Unpacked unpacked;
        QVERIFY(unpacked.ok);
        QVERIFY(QFileInfo(unpacked.path("lib/systemd/system/rozav-day.timer")).isFile());
        QVERIFY(!QDir(unpacked.path("etc/systemd")).exists());
        const Run postinst = run(QStringLiteral("dpkg-deb"),
                                 {QStringLiteral("-I"), packagePath(), QStringLiteral("postinst")});
        QVERIFY(postinst.output.contains("chown root:rozav \"$data\""));
        QVERIFY(postinst.output.contains("chmod 2770 \"$data\""));
        QVERIFY(!postinst.output.contains("systemctl enable"));
        QVERIFY(!postinst.output.contains("deb-systemd-invoke start"));
    }

    // The service reaches its data folder and nothing else of the system, runs with the group's
    // umask and names the data folder to the program; systemd rates its exposure below 5.
    void serviceIsHardened() {
        REQUIRE_PACKAGE();
        const Unpacked unpacked;
        QVERIFY(unpacked.ok);
        const QString unit = unpacked.path("lib/systemd/system/rozav-day.service");
        QFile file(unit);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (const char* line :
             {"UMask=0007", "ProtectSystem=strict", "ReadWritePaths=/var/opt/rozav",
              "ProtectHome=yes", "PrivateTmp=yes", "NoNewPrivileges=yes",
              "ExecStart=/opt/rozav/bin/ROZAV --data-folder /var/opt/rozav --read --upload"})
            QVERIFY2(lines.contains(QLatin1String(line)), line);
        if (!hasProgram("systemd-analyze"))
            QSKIP("systemd-analyze is not installed (package systemd)");
        // The threshold is the exposure times ten: the run fails above 4.9.
        const Run security = run(QStringLiteral("systemd-analyze"),
                                 {QStringLiteral("security"), QStringLiteral("--offline=true"),
                                  QStringLiteral("--threshold=49"), unit});
        QVERIFY2(security.exitCode == 0, qPrintable(security.output));
        QVERIFY2(security.output.contains(QStringLiteral("Overall exposure level for")),
                 qPrintable(security.output));
    }

    // Debian's package checker finds no error and no warning but the one a package of a vendor
    // under /opt cannot avoid.
    void lintianFindsOnlyTheOptFolder() {
        REQUIRE_PACKAGE();
        if (!hasProgram("lintian"))
            QSKIP("lintian is not installed");
        const Run lintian = run(QStringLiteral("lintian"), {packagePath()});
        QVERIFY2(lintian.exitCode >= 0, "lintian did not finish");
        static const QRegularExpression tag(QStringLiteral("^[EW]: rozav: (\\S+)"),
                                            QRegularExpression::MultilineOption);
        QSet<QString> tags;
        for (const QRegularExpressionMatch& match : tag.globalMatch(lintian.output))
            tags.insert(match.captured(1));
        QCOMPARE(tags, QSet<QString>{QStringLiteral("dir-or-file-in-opt")});
    }

    // The manual page is the help text: every option and every exit code of the program's help
    // has its entry, and man renders it without a complaint.
    void manualPage() {
        REQUIRE_PACKAGE();
        const Unpacked unpacked;
        QVERIFY(unpacked.ok);
        const QString page = unpacked.path("usr/share/man/man1/ROZAV.1.gz");
        const Run source = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
        QCOMPARE(source.exitCode, 0);
        const Run help = run(unpacked.path("opt/rozav/bin/ROZAV"), {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(source.output.startsWith(QStringLiteral(".TH ROZAV 1 ")));
        int entries = 0;
        static const QRegularExpression entry(QStringLiteral("^  (\\S.*?)(?:  |$)"),
                                              QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& match : entry.globalMatch(help.output)) {
            const QString term = match.captured(1).replace('-', QStringLiteral("\\-"));
            QVERIFY2(source.output.contains(QStringLiteral(".TP\n.B ") + term + '\n'),
                     qPrintable(term));
            ++entries;
        }
        QVERIFY2(entries > 15, qPrintable(help.output));
        for (const char* section : {".SH 選項", ".SH 結束代碼", ".SH 環境變數"})
            QVERIFY2(source.output.contains(QString::fromUtf8(section)), section);
        if (!hasProgram("man"))
            QSKIP("man is not installed (package man-db)");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        QProcess man;
        man.setProcessEnvironment(environment);
        man.start(QStringLiteral("man"),
                  {QStringLiteral("--warnings"), QStringLiteral("-l"), page});
        QVERIFY(man.waitForFinished(60000));
        QCOMPARE(man.exitCode(), 0);
        const QString shown = QString::fromUtf8(man.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("--data-folder")), qPrintable(shown));
        QCOMPARE(QString::fromUtf8(man.readAllStandardError()), QString());
    }

    // The packaged program, as it lies in the package, on the demo outlet its own seeder makes
    // in a data folder apart from the programs: it starts without any display, the files made
    // are the group's and nobody else's whatever the caller's umask, and the check finds
    // nothing that blocks the day's work.
    void packagedProgramRuns() {
        REQUIRE_PACKAGE();
        const Unpacked unpacked;
        QVERIFY(unpacked.ok);
        QTemporaryDir home;
        QTemporaryDir data;
        const QString program = unpacked.path(QStringLiteral("opt/rozav/bin/ROZAV"));
        QProcessEnvironment environment = withoutDisplay(home.path());
        environment.insert(QStringLiteral("ROZAV_DATA_FOLDER"), data.path());

        const Run version = run(program, {QStringLiteral("--version")}, environment);
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^ROZAV 歐恩票券上傳作業 V\\d+\\.\\d+\\.\\d+\\n$"))
                .match(version.output)
                .hasMatch(),
            qPrintable(version.output));

        const QString ini = data.filePath(QStringLiteral("ROZAV.INI"));
        const QString database = data.filePath(QStringLiteral("demo.db"));
        const mode_t previous = ::umask(0022);
        const Run seeded =
            run(unpacked.path(QStringLiteral("opt/rozav/bin/rozav_seed")),
                {QStringLiteral("--sqlite"), database, QStringLiteral("--ini"), ini});
        const Run check = run(program, {QStringLiteral("--check")}, environment);
        ::umask(previous);
        QCOMPARE(seeded.exitCode, 0);
        QCOMPARE(permissionText(ini), QStringLiteral("rw-rw----"));
        QCOMPARE(permissionText(database), QStringLiteral("rw-rw----"));
        QCOMPARE(check.exitCode, 0);
        const QStringList lines = check.output.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(
            lines.contains(QStringLiteral("[正常] 設定檔: ") + ini + QStringLiteral("，Big5 編碼")),
            qPrintable(check.output));
        QVERIFY2(lines.contains(QStringLiteral("[正常] 設定 CustName: 歐恩示範門市")),
                 qPrintable(check.output));
        QVERIFY2(lines.contains(QStringLiteral("[正常] 訊息檔: ") +
                                data.filePath(QStringLiteral("IDMSG.DB")) +
                                QStringLiteral("，SQLite 資料庫，有資料表 Msg，可開啟")),
                 qPrintable(check.output));
        QVERIFY2(lines.filter(QStringLiteral("[正常] 資料庫: 已連線，種類 SQLITE")).size() == 1,
                 qPrintable(check.output));
        QVERIFY2(lines.filter(QStringLiteral("[正常] 寫入權限: ")).size() == 1,
                 qPrintable(check.output));
        QVERIFY2(lines.constLast().startsWith(QStringLiteral("檢查完成: 沒有妨礙作業的問題")),
                 qPrintable(check.output));
        QVERIFY(lines.filter(QStringLiteral("[錯誤]")).isEmpty());
    }

    // Files another user made without the group's right to write (an old settings file, a
    // database and the -wal the service left) block the next run of whoever did not make them:
    // the check names each. Run as nobody when the test runs as root, who writes any file.
    void checkNamesFilesItCannotWrite() {
        REQUIRE_PACKAGE();
        const bool root = ::geteuid() == 0;
        if (root && !hasProgram("runuser"))
            QSKIP("runuser (package util-linux) is needed to check as another user");
        const Unpacked unpacked;
        QVERIFY(unpacked.ok);
        QTemporaryDir data;
        const QString ini = data.filePath(QStringLiteral("ROZAV.INI"));
        const QString database = data.filePath(QStringLiteral("demo.db"));
        QCOMPARE(run(unpacked.path(QStringLiteral("opt/rozav/bin/rozav_seed")),
                     {QStringLiteral("--sqlite"), database, QStringLiteral("--ini"), ini})
                     .exitCode,
                 0);
        QFile wal(database + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.close();
        const QStringList unwritable{ini, database, wal.fileName()};
        for (const QString& file : unwritable)
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        // Whoever checks may enter every folder on the way and write the data folder itself.
        for (const QString& folder : {unpacked.root.path(), data.path()})
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));

        const QString program = unpacked.path(QStringLiteral("opt/rozav/bin/ROZAV"));
        const QStringList arguments{QStringLiteral("--data-folder"), data.path(),
                                    QStringLiteral("--check")};
        const Run check = root ? run(QStringLiteral("runuser"),
                                     QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                 QStringLiteral("--"), program} +
                                         arguments,
                                     withoutDisplay(data.path()))
                               : run(program, arguments, withoutDisplay(data.path()));

        QCOMPARE(check.exitCode, 3);
        const QStringList refused =
            check.output.split('\n').filter(QStringLiteral("[錯誤] 寫入權限: "));
        QCOMPARE(refused.size(), unwritable.size());
        for (qsizetype i = 0; i < unwritable.size(); ++i)
            QVERIFY2(refused[i].contains(unwritable[i] + QStringLiteral(" 使用者 ")) &&
                         refused[i].contains(QStringLiteral("無法寫入")) &&
                         refused[i].contains(QStringLiteral("r--r--r--")),
                     qPrintable(refused[i]));
    }
};

QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
