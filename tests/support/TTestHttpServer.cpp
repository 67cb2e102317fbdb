/*
 * Runs a minimal HTTP responder on a loopback port the system picks. For each connection, it
 * buffers incoming bytes until the blank line that ends the request head, records the request line
 * once, and replies according to the current mode. Modes and answers can be changed between
 * requests, and each socket is answered at most once. Endless mode keeps a socket fed through its
 * bytesWritten signal.
 */
#include "TTestHttpServer.h"

#include <QTcpSocket>
#include <stdexcept>

namespace {
// Any status without its own phrase gets "Status" as its reason text.
QByteArray ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

TTestHttpServer::TTestHttpServer() {
    // Port 0 lets the system choose a free port, which Port() and Url() then report.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("TTestHttpServer: cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, &TTestHttpServer::OnNewConnection);
}

TTestHttpServer::~TTestHttpServer() {
    m_server.close();
}

QString TTestHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

void TTestHttpServer::SetAnswer(int status, const QByteArray& body) {
    m_mode = Mode::Answer;
    m_status = status;
    m_body = body;
}

QByteArray TTestHttpServer::LastTarget() const {
    if (m_requestLines.isEmpty())
        return QByteArray();
    const QList<QByteArray> parts = m_requestLines.last().split(' ');
    return parts.size() >= 2 ? parts.at(1) : QByteArray();
}

void TTestHttpServer::OnNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting each socket to the server object deletes it along with the server.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

void TTestHttpServer::OnReadyRead(QTcpSocket* socket) {
    // The whole head first; the update check sends no body.
    QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
    socket->setProperty("pending", pending);
    const qsizetype headEnd = pending.indexOf("\r\n\r\n");
    // m_answered makes each connection count and answer only once, even when more bytes arrive
    // after the head.
    if (headEnd < 0 || m_answered.contains(socket))
        return;
    m_answered.append(socket);
    m_requestLines.append(pending.left(pending.indexOf("\r\n")));

    switch (m_mode) {
    case Mode::Answer:
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + ReasonOf(m_status) +
                      "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                      "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
        break;
    case Mode::Garbage: {
        static const char garbage[] = "\x00\x01\xff garbage \x7f\r\n\r\n\xfe";
        // The length is given explicitly, so the embedded NUL bytes are sent; subtracting one
        // leaves out only the array's terminator.
        socket->write(garbage, sizeof garbage - 1);
        socket->disconnectFromHost();
        break;
    }
    case Mode::Silent:
        break;
    case Mode::Endless:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n");
        // Each bytesWritten tops the queue up again, so streaming continues for as long as the
        // client drains it.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { Stream(socket); });
        Stream(socket);
        break;
    case Mode::HugeDeclared:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1073741824\r\n\r\n<a>");
        break;
    }
}

void TTestHttpServer::Stream(QTcpSocket* socket) {
    // Keeps a little in flight, so the client always has more coming.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 64 * 1024)
        return;
    const QByteArray chunk(16 * 1024, 'x');
    // At most about 64 KiB plus one 16 KiB chunk is queued at any time; each write adds its return
    // value to m_streamed.
    m_streamed += socket->write(chunk);
}
