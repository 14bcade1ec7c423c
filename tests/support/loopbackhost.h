#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A stand-in for the group's host: a small HTTP server on 127.0.0.1, served by the event loop
// of the test's own thread, that answers every request the way the test told it and keeps the
// request line ("GET /WB2HP/WB2HPD020.jsp?checkDate=... HTTP/1.1") of each. Like a real web
// server it keeps each connection open for the client's next request (HTTP/1.1 keep-alive).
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
    // A chain of `hops` redirects: a request without "h" is sent on to the same address with
    // "&h=1", one with "h=n" to "h=n+1", until "h=hops" is answered 200 OK.
    void redirectChain(int hops);
    void closeAtOnce(); // the connection closed without a word
    void neverAnswer(); // the request read, nothing ever sent
    void endlessBody(); // 200 OK, then a body that never ends

    QStringList requestLines;
    QStringList userAgents;   // the User-Agent header of each request
    int connections = 0;      // connections the clients opened
    qint64 bodyBytesSent = 0; // of the endless bodies

signals:
    // After the answer has been handed to the connection, while the client still waits for it.
    void requestReceived(const QString& requestLine);

private:
    enum class Behaviour { Answer, Chain, CloseAtOnce, NeverAnswer, EndlessBody };

    void accept();
    void readRequests(QTcpSocket* socket);
    void answerRequest(QTcpSocket* socket, const QByteArray& requestHead);
    QByteArray chainAnswer(const QString& requestLine) const;
    void keepSending(QTcpSocket* socket);

    QTcpServer server;
    Behaviour behaviour = Behaviour::Answer;
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK";
    int chainHops = 0;
};
