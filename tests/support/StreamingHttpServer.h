#pragma once

// A service on 127.0.0.1 whose answer runs on: each request gets a 200 and
// a body of `bodyBytes` bytes without a length (it ends when the connection
// closes) or, `oneChunk`, as a single chunk that says its size, sent from a
// thread of its own as fast as the connection takes it, as a remote server
// would, whatever the app's main thread is doing. It counts the body bytes
// that left, so a test sees how much of the answer the app took before it
// cut the connection.
#include "LoopbackThreadServer.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

class StreamingHttpServer : public LoopbackThreadServer {
public:
    explicit StreamingHttpServer(qint64 bodyBytes, QByteArray contentType = "application/json", bool oneChunk = false)
        : m_bodyBytes(bodyBytes), m_contentType(std::move(contentType)), m_oneChunk(oneChunk)
    {
        start();
    }
    ~StreamingHttpServer() override { stop(); }

    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }
    // Body bytes sent, over every answer so far.
    qint64 bytesSent() const { return m_sent; }
    int answers() const { return m_answers; }

private:
    void handle(int client) override
    {
        keepSendBufferSmall(client);
        QByteArray request;
        if (!readHead(client, request))
            return;
        ++m_answers;
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType + "\r\nConnection: close\r\n" +
                                (m_oneChunk ? "Transfer-Encoding: chunked\r\n\r\n" +
                                                  QByteArray::number(m_bodyBytes, 16) + "\r\n"
                                            : QByteArray("\r\n"));
        if (!sendAll(client, head.constData(), head.size()))
            return;
        const QByteArray chunk(64 * 1024, ' ');
        for (qint64 left = m_bodyBytes; left > 0;) {
            const qint64 size = std::min<qint64>(left, chunk.size());
            if (!sendAll(client, chunk.constData(), size, &m_sent))
                return;
            left -= size;
        }
        if (m_oneChunk && !sendAll(client, "\r\n0\r\n\r\n", 7))
            return;
        ::shutdown(client, SHUT_WR);
        // Until the client has read it all and gone.
        drain(client);
    }

    qint64 m_bodyBytes;
    QByteArray m_contentType;
    bool m_oneChunk;
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_answers{0};
};
