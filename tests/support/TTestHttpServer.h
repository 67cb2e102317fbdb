#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 for the update check tests, serving on the test's own thread (the client
// under test runs a local event loop, which serves it). It answers every request the same way, chosen by
// the test, and records the request lines, so it also stands in for an HTTP proxy.
class TTestHttpServer : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        Answer,       // the status and body set by SetAnswer
        Garbage,      // bytes that are no HTTP answer at all, then closes
        Silent,       // takes the request and never answers
        Endless,      // 200 without a length, then body bytes for as long as the client reads
        HugeDeclared, // 200 announcing a body of a gigabyte, then a trickle of it
    };

    TTestHttpServer();
    ~TTestHttpServer() override;

    quint16 Port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by the path.
    QString Url(const QString& path) const;

    void SetMode(Mode mode) { m_mode = mode; }
    void SetAnswer(int status, const QByteArray& body);

    // The first line of every request, e.g. "GET /kalvo/setup.xml HTTP/1.1", in arrival order.
    const QList<QByteArray>& RequestLines() const { return m_requestLines; }
    // The target of the last request line: a path, or a whole URL when asked as a proxy.
    QByteArray LastTarget() const;
    // Body bytes sent in Endless and HugeDeclared modes.
    qint64 StreamedBytes() const { return m_streamed; }

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void Stream(QTcpSocket* socket);

    QTcpServer m_server;
    Mode m_mode = Mode::Answer;
    int m_status = 200;
    QByteArray m_body;
    QList<QByteArray> m_requestLines;
    QList<QTcpSocket*> m_answered;
    qint64 m_streamed = 0;
};
