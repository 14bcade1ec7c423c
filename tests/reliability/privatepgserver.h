#pragma once

// A PostgreSQL server of one test's own, for faults that must not touch the shared test server
// (other tests run on it at the same time): stopping it, or changing how it lets users in. It is
// the server of scripts/pg-test-server.sh in a temporary data folder on a free loopback port.
//
//   PrivatePgServer server;
//   QVERIFY(server.start());
//   server.nameInEnvironment(); // TestDatabase::postgres() now creates its databases there
//   ...
//   QVERIFY(server.stop());
#include "testdatabase.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class PrivatePgServer {
public:
    PrivatePgServer()
        : portNumber(freePort()) {}
    ~PrivatePgServer() { stop(); }
    PrivatePgServer(const PrivatePgServer&) = delete;
    PrivatePgServer& operator=(const PrivatePgServer&) = delete;

    int port() const { return portNumber; }

    // Initialises the data folder at the first start; true once the server answers.
    bool start() { return script(QStringLiteral("start")); }
    // A fast shut-down: the server ends every session at once, as when it is stopped for good.
    bool stop() { return script(QStringLiteral("stop")); }

    // TestDatabase (tests/support) reaches the server that the environment names.
    void nameInEnvironment() const {
        qputenv("ROZAV_PG_HOST", "127.0.0.1");
        qputenv("ROZAV_PG_PORT", QByteArray::number(portNumber));
        qputenv("ROZAV_PG_USER", "postgres");
    }

    // Runs statements as the superuser on the maintenance database; false with the error in
    // `error` when one fails.
    bool execute(const QStringList& statements, QString* error = nullptr) {
        const QString name = QStringLiteral("private-server-%1").arg(portNumber);
        bool done = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(portNumber);
            db.setUserName(QStringLiteral("postgres"));
            db.setDatabaseName(QStringLiteral("postgres"));
            done = db.open();
            QSqlQuery query(db);
            for (const QString& statement : statements)
                done = done && query.exec(statement);
            if (!done && error)
                *error = query.lastError().text() + db.lastError().text();
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    // The file deciding which users must give a password.
    QString hostAccessFile() const { return root.filePath(QStringLiteral("data/pg_hba.conf")); }

    // Whether a private server can be run here at all: the server programs are installed.
    static bool installed() {
        return !QDir(QStringLiteral("/usr/lib/postgresql"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty();
    }

private:
    static QString scriptPath() {
        return QStringLiteral(ROZAV_FIXTURES "/../../scripts/pg-test-server.sh");
    }

    bool script(const QString& command) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ROZAV_PG_ROOT"), root.path());
        environment.insert(QStringLiteral("ROZAV_PG_PORT"), QString::number(portNumber));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral("bash"), {scriptPath(), command});
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

public:
    // A loopback port no one listens on now, as the system hands one out.
    static int freePort() {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(socket);
        return port;
    }

private:
    QTemporaryDir root;
    int portNumber;
};

// Starts a test's private server, or skips the test when none can be run here; fails instead
// when a PostgreSQL server was asked for (ROZAV_PG_HOST set, or CI=true).
#define START_PRIVATE_SERVER(server)                                                               \
    do {                                                                                           \
        if (!PrivatePgServer::installed() || !(server).start()) {                                  \
            if (TestDatabase::postgresRequired())                                                  \
                QFAIL("a private PostgreSQL server could not be started");                         \
            QSKIP("no PostgreSQL server programs here (run ./test.sh)");                           \
        }                                                                                          \
    } while (false)
