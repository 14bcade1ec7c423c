#include "loopbackhost.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

LoopbackHost::LoopbackHost() {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, &LoopbackHost::accept);
}

QString LoopbackHost::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackHost::answer(int status, const QByteArray& reason, const QByteArray& extraHeaders) {
    behaviour = Behaviour::Answer;
    const QByteArray body = "<html>" + reason + "</html>";
    head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

void LoopbackHost::redirectTo(const QString& location) {
    answer(302, "Found", "Location: " + location.toUtf8() + "\r\n");
}

void LoopbackHost::closeAtOnce() {
    behaviour = Behaviour::CloseAtOnce;
}

void LoopbackHost::neverAnswer() {
    behaviour = Behaviour::NeverAnswer;
}

void LoopbackHost::endlessBody() {
    behaviour = Behaviour::EndlessBody;
    head = "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\nConnection: close\r\n\r\n";
}

void LoopbackHost::accept() {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

// The head of a request is read whole before the answer; its body, if any, is ignored.
void LoopbackHost::readRequest(QTcpSocket* socket) {
    if (socket->property("answered").toBool())
        return;
    QByteArray received = socket->peek(socket->bytesAvailable());
    if (!received.contains("\r\n\r\n"))
        return;
    socket->readAll();
    socket->setProperty("answered", true);
    const QString requestLine = QString::fromLatin1(received.left(received.indexOf("\r\n")));
    requestLines << requestLine;
    switch (behaviour) {
    case Behaviour::Answer:
        socket->write(head);
        socket->disconnectFromHost();
        break;
    case Behaviour::CloseAtOnce:
        socket->abort();
        socket->deleteLater();
        break;
    case Behaviour::NeverAnswer:
        break;
    case Behaviour::EndlessBody:
        socket->write(head);
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { keepSending(socket); });
        keepSending(socket);
        break;
    }
    emit requestReceived(requestLine);
}

// A little more whenever the last piece has gone, so the server's memory stays small too.
void LoopbackHost::keepSending(QTcpSocket* socket) {
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > kChunkBytes)
        return;
    socket->write(QByteArray(kChunkBytes, 'x'));
    bodyBytesSent += kChunkBytes;
}
