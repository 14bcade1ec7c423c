/*
 * A small HTTP server for tests. The constructor listens on localhost, and accept wires each new
 * connection to readRequests. readRequests cuts complete request heads out of the incoming bytes,
 * and answerRequest records each one and replies as the current behaviour says. The public setters
 * only change behaviour, head or chainHops, so they take effect for requests read afterwards,
 * including those on connections already open.
 */
#include "loopbackhost.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Size of each piece of an endless body, and the amount still queued above which keepSending adds
// nothing.
constexpr qint64 kChunkBytes = 64 * 1024;

QByteArray answerBytes(int status, const QByteArray& reason, const QByteArray& extraHeaders) {
    // Content-Length counts only the body: reason "OK" gives "<html>OK</html>", 15 bytes.
    const QByteArray body = "<html>" + reason + "</html>";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

LoopbackHost::LoopbackHost() {
    // No port is given, so the system picks a free one, which port() and address() report.
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, &LoopbackHost::accept);
}

QString LoopbackHost::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackHost::answer(int status, const QByteArray& reason, const QByteArray& extraHeaders) {
    behaviour = Behaviour::Answer;
    head = answerBytes(status, reason, extraHeaders);
}

void LoopbackHost::redirectTo(const QString& location) {
    answer(302, "Found", "Location: " + location.toUtf8() + "\r\n");
}

void LoopbackHost::redirectChain(int hops) {
    behaviour = Behaviour::Chain;
    chainHops = hops;
}

void LoopbackHost::closeAtOnce() {
    behaviour = Behaviour::CloseAtOnce;
}

void LoopbackHost::neverAnswer() {
    behaviour = Behaviour::NeverAnswer;
}

void LoopbackHost::endlessBody() {
    behaviour = Behaviour::EndlessBody;
    head = "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\n";
}

void LoopbackHost::accept() {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++connections;
        // Each socket frees itself once its client disconnects; the server keeps no list of them.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
    }
}

// Each request's head is read whole before it is answered; a body, if any, is ignored. The
// connection stays open for the next request, as long as the client keeps it.
void LoopbackHost::readRequests(QTcpSocket* socket) {
    while (socket->state() == QAbstractSocket::ConnectedState) {
        // peek leaves the bytes in the socket, so a head split over several reads waits for its
        // blank line, and only the head and its CR LF CR LF are consumed; the loop serves several
        // requests that arrive together.
        const QByteArray received = socket->peek(socket->bytesAvailable());
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        socket->read(end + 4);
        answerRequest(socket, received.left(end));
    }
}

void LoopbackHost::answerRequest(QTcpSocket* socket, const QByteArray& requestHead) {
    const QList<QByteArray> lines = requestHead.split('\n');
    const QString requestLine = QString::fromLatin1(lines.first().trimmed());
    requestLines << requestLine;
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:"))
            userAgents << QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
    switch (behaviour) {
    case Behaviour::Answer:
        socket->write(head);
        break;
    case Behaviour::Chain:
        socket->write(chainAnswer(requestLine));
        break;
    case Behaviour::CloseAtOnce:
        // abort drops the connection without sending anything, so the loop in readRequests stops
        // because the socket is no longer connected.
        socket->abort();
        socket->deleteLater();
        break;
    case Behaviour::NeverAnswer:
        break;
    case Behaviour::EndlessBody:
        socket->write(head);
        // From here on keepSending runs each time bytes leave the socket, topping up the queue.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { keepSending(socket); });
        keepSending(socket);
        break;
    }
    emit requestReceived(requestLine);
}

QByteArray LoopbackHost::chainAnswer(const QString& requestLine) const {
    // A made-up scheme and host turn the request target into a full URL whose query can be read. A
    // missing "h" reads as hop 0 through toInt.
    QUrl target(QStringLiteral("http://host") + requestLine.section(QLatin1Char(' '), 1, 1));
    QUrlQuery query(target);
    const int hop = query.queryItemValue(QStringLiteral("h")).toInt();
    // With chainHops 2, "/a" is sent to "/a?h=1" and then to "/a?h=2", which is answered 200 OK;
    // with chainHops 0 the first request already gets 200 OK.
    if (hop >= chainHops)
        return answerBytes(200, "OK", {});
    query.removeAllQueryItems(QStringLiteral("h"));
    query.addQueryItem(QStringLiteral("h"), QString::number(hop + 1));
    target.setQuery(query);
    return answerBytes(302, "Found",
                       "Location: " + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                           "\r\n");
}

// A little more whenever the last piece has gone, so the server's memory stays small too.
void LoopbackHost::keepSending(QTcpSocket* socket) {
    // Nothing is added on a closed socket, or while more than a chunk still waits to go out.
    // bodyBytesSent counts bytes queued, not bytes the client received.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > kChunkBytes)
        return;
    socket->write(QByteArray(kChunkBytes, 'x'));
    bodyBytesSent += kChunkBytes;
}
