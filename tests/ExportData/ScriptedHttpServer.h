#pragma once

// A service on 127.0.0.1 that answers as the test scripts it: whole, with a
// body streamed as fast as the client takes it (so a client that stops
// reading stops it), a refusal sent before or part-way through the request's
// body followed by a close, or an answer dripped a few bytes at a time. It
// says "100 Continue" to a client that asks, unless the answer comes before
// the body. One request per connection. With a TLS configuration it speaks
// https.
#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class ScriptedHttpServer : public QObject {
public:
    enum class Kind {
        whole,         // status, headers, body
        stream,        // status and streamBytes of body, as fast as the client reads
        refuseAtHead,  // the whole answer as soon as the head has come, then a close
        refuseMidBody, // the whole answer after refuseAfter bytes of body, then a close
        drip,          // nothing but what drip() sends
    };
    enum class Framing { length, close, chunked };
    struct Answer {
        Kind kind = Kind::whole;
        int status = 200;
        QByteArray contentType = "application/xml";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        qint64 streamBytes = 0;
        Framing framing = Framing::length;
        qint64 refuseAfter = 0;
    };
    // Called once per request with its head (request line and headers).
    using Script = std::function<Answer(const QByteArray &head)>;

    explicit ScriptedHttpServer(Script script, const QSslConfiguration &tls = QSslConfiguration())
        : m_script(std::move(script)), m_secure(!tls.localCertificate().isNull())
    {
        if (m_secure) {
            auto *secure = new QSslServer(this);
            secure->setSslConfiguration(tls);
            m_server = secure;
        } else {
            m_server = new QTcpServer(this);
        }
        m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }
    ~ScriptedHttpServer() override
    {
        for (const QPointer<QTcpSocket> &socket : m_sockets)
            if (socket)
                socket->abort();
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                        .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(m_server->serverPort()));
    }
    const QList<QByteArray> &heads() const { return m_heads; }
    // Body bytes of streamed answers handed to the connection so far.
    qint64 streamed() const { return m_streamed; }
    // Request body bytes received so far.
    qint64 received() const { return m_received; }
    // The SHA-256 of the last whole request body.
    QByteArray lastBodyHash() const { return m_lastBodyHash; }
    // Connections the client closed or dropped.
    int clientsGone() const { return m_gone; }
    // Sends bytes to every connection waiting on a dripped answer.
    void drip(const QByteArray &bytes)
    {
        for (const QPointer<QTcpSocket> &socket : m_dripping)
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                socket->write(bytes);
    }

private:
    struct Connection {
        QByteArray buffer;
        bool headDone = false;
        qint64 bodyLength = 0;
        qint64 bodySeen = 0;
        bool answered = false;
        Answer answer;
        qint64 streamLeft = 0;
        QCryptographicHash hash{QCryptographicHash::Sha256};
    };

    static QByteArray headerValue(const QByteArray &head, const QByteArray &name)
    {
        for (const QByteArray &line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

    void serve(QTcpSocket *socket)
    {
        m_sockets.append(socket);
        auto connection = std::make_shared<Connection>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, connection] { read(socket, *connection); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, connection] { pump(socket, *connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++m_gone;
            socket->deleteLater();
        });
    }

    void read(QTcpSocket *socket, Connection &c)
    {
        const QByteArray data = socket->readAll();
        if (c.answered)
            return; // the rest of a refused body: dropped unread
        if (!c.headDone) {
            c.buffer += data;
            const int end = c.buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = c.buffer.left(end);
            c.bodySeen = c.buffer.size() - (end + 4);
            c.hash.addData(QByteArrayView(c.buffer).sliced(end + 4));
            c.buffer.clear();
            c.headDone = true;
            m_heads.append(head);
            c.bodyLength = headerValue(head, "content-length").toLongLong();
            c.answer = m_script ? m_script(head) : Answer{};
            if (c.answer.kind == Kind::refuseAtHead)
                return refuse(socket, c);
            if (c.bodySeen < c.bodyLength && headerValue(head, "expect").toLower() == "100-continue")
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        } else {
            c.bodySeen += data.size();
            c.hash.addData(data);
        }
        m_received = std::max(m_received, c.bodySeen);
        if (c.answer.kind == Kind::refuseMidBody && c.bodySeen >= c.answer.refuseAfter)
            return refuse(socket, c);
        if (c.bodySeen >= c.bodyLength) {
            m_lastBodyHash = c.hash.result().toHex();
            answer(socket, c);
        }
    }

    static QByteArray answerHead(const Answer &a, const QByteArray &framing)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Scripted\r\n";
        head += "Content-Type: " + a.contentType + "\r\nConnection: close\r\n";
        for (const auto &[name, value] : a.headers)
            head += name + ": " + value + "\r\n";
        return head + framing + "\r\n";
    }

    void refuse(QTcpSocket *socket, Connection &c)
    {
        c.answered = true;
        socket->write(answerHead(c.answer, "Content-Length: " + QByteArray::number(c.answer.body.size()) + "\r\n") +
                      c.answer.body);
        // Closed with the body still coming: what a service does that will
        // not read it.
        socket->disconnectFromHost();
    }

    void answer(QTcpSocket *socket, Connection &c)
    {
        c.answered = true;
        const Answer &a = c.answer;
        switch (a.kind) {
        case Kind::whole:
        case Kind::refuseAtHead:
        case Kind::refuseMidBody:
            socket->write(answerHead(a, "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n") + a.body);
            socket->disconnectFromHost();
            return;
        case Kind::drip:
            m_dripping.append(socket);
            return;
        case Kind::stream:
            socket->write(answerHead(a, a.framing == Framing::length
                                            ? "Content-Length: " + QByteArray::number(a.streamBytes) + "\r\n"
                                        : a.framing == Framing::chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                                                                        : QByteArray()));
            c.streamLeft = a.streamBytes;
            pump(socket, c);
            return;
        }
    }

    // Keeps a quarter MiB queued until the body is out or the client gone.
    void pump(QTcpSocket *socket, Connection &c)
    {
        static const QByteArray piece(256 * 1024, 'x');
        if (c.answer.kind != Kind::stream || !c.answered || socket->state() != QAbstractSocket::ConnectedState)
            return;
        while (c.streamLeft > 0 && socket->bytesToWrite() < piece.size()) {
            const qint64 n = std::min<qint64>(piece.size(), c.streamLeft);
            if (c.answer.framing == Framing::chunked)
                socket->write(QByteArray::number(n, 16) + "\r\n" + piece.left(n) + "\r\n");
            else
                socket->write(piece.constData(), n);
            c.streamLeft -= n;
            m_streamed += n;
        }
        if (c.streamLeft == 0 && !socket->property("ended").toBool()) {
            socket->setProperty("ended", true);
            if (c.answer.framing == Framing::chunked)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

    Script m_script;
    bool m_secure;
    QTcpServer *m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QList<QPointer<QTcpSocket>> m_dripping;
    QList<QByteArray> m_heads;
    qint64 m_streamed = 0;
    qint64 m_received = 0;
    QByteArray m_lastBodyHash;
    int m_gone = 0;
};
