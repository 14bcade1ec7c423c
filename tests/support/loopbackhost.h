#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A stand-in for the group's host: a small HTTP server on 127.0.0.1, served by the event loop
// of the test's own thread, that answers every request the way the test told it and keeps the
// request line ("GET /WB2HP/WB2HPD020.jsp?checkDate=... HTTP/1.1") of each.
//
//   LoopbackHost host;
//   host.answer(500, "Internal Server Error");
//   ... upload to host.address() ...
//   QCOMPARE(host.requestLines.size(), 1);
class LoopbackHost : public QObject {
    Q_OBJECT
public:
    LoopbackHost();

    QString address() const; // "127.0.0.1:<port>", as HS_DBSource holds a host
    quint16 port() const { return server.serverPort(); }

    // How the next requests are answered.
    void answer(int status, const QByteArray& reason, const QByteArray& extraHeaders = {});
    void redirectTo(const QString& location); // 302 Found to `location`
    void closeAtOnce();                       // the connection closed without a word
    void neverAnswer();                       // the request read, nothing ever sent
    void endlessBody();                       // 200 OK, then a body that never ends

    QStringList requestLines;
    qint64 bodyBytesSent = 0; // of the endless bodies

signals:
    // After the answer has been handed to the connection, while the client still waits for it.
    void requestReceived(const QString& requestLine);

private:
    enum class Behaviour { Answer, CloseAtOnce, NeverAnswer, EndlessBody };

    void accept();
    void readRequest(QTcpSocket* socket);
    void keepSending(QTcpSocket* socket);

    QTcpServer server;
    Behaviour behaviour = Behaviour::Answer;
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";
};
