#pragma once

// A service on this computer's loopback (127.0.0.1, or ::1) that answers each
// request with the bytes the test scripts, exactly as given: heads with bare
// line feeds, lying lengths, odd chunk sizes, an answer before the request's
// body, a reset instead of a close, or a connection held open. It runs on a
// thread of its own, as a remote server would, whatever the main thread is
// doing, and keeps the heads it was sent.
#include "LoopbackThreadServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <limits>
#include <mutex>

class RawHttpServer : public LoopbackThreadServer {
public:
    enum class End {
        close, // the answer, then a close
        reset, // the answer, then a reset (no orderly close)
        hold,  // the answer, then nothing until the client goes
    };
    struct Answer {
        QByteArray bytes;
        End end = End::close;
        // Whether the request's body is read before the answer goes.
        bool readsBody = true;
        // Bytes sent after `bytes`, as fast as the client takes them.
        qint64 streamBytes = 0;
        // What they are, over and over ('x' without one): "X: y\r\n" makes
        // header lines without end.
        QByteArray streamPiece = {};
        // Of the request's body, no more than this is read.
        qint64 readsBodyUpTo = std::numeric_limits<qint64>::max();
    };
    using Script = std::function<Answer(const QByteArray &head)>;

    explicit RawHttpServer(Script script, bool ipv6 = false)
        : LoopbackThreadServer(ipv6), m_script(std::move(script)), m_ipv6(ipv6)
    {
        start();
    }
    ~RawHttpServer() override { stop(); }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(m_ipv6 ? "[::1]" : "127.0.0.1").arg(port()).arg(path));
    }
    QList<QByteArray> heads() const
    {
        std::lock_guard lock(m_mutex);
        return m_heads;
    }
    // Request body bytes received, and answer body bytes streamed, so far.
    qint64 bodyReceived() const { return m_bodyReceived; }
    qint64 streamed() const { return m_streamed; }

private:
    static qint64 contentLength(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    void handle(int client) override
    {
        keepSendBufferSmall(client);
        QByteArray request;
        if (!readHead(client, request))
            return;
        char buffer[16384];
        const qsizetype end = request.indexOf("\r\n\r\n");
        const QByteArray head = request.left(end);
        {
            std::lock_guard lock(m_mutex);
            m_heads.append(head);
        }
        const Answer a = m_script ? m_script(head) : Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
        qint64 body = request.size() - (end + 4);
        m_bodyReceived += body;
        if (a.readsBody) {
            const qint64 length = contentLength(head);
            if (body < length && head.toLower().contains("expect: 100-continue"))
                sendAll(client, "HTTP/1.1 100 Continue\r\n\r\n", 25);
            while (body < std::min(length, a.readsBodyUpTo) && wait(client, POLLIN)) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                body += got;
                m_bodyReceived += got;
            }
        }
        if (!sendAll(client, a.bytes.constData(), a.bytes.size()))
            return;
        const QByteArray piece = a.streamPiece.isEmpty()
                                     ? QByteArray(64 * 1024, 'x')
                                     : a.streamPiece.repeated(std::max<qsizetype>(1, 64 * 1024 / a.streamPiece.size()));
        for (qint64 left = a.streamBytes; left > 0;) {
            const qint64 n = std::min<qint64>(left, piece.size());
            if (!sendAll(client, piece.constData(), n, &m_streamed))
                return;
            left -= n;
        }
        switch (a.end) {
        case End::close:
            ::shutdown(client, SHUT_WR);
            // Until the client has read it all and gone.
            drain(client);
            return;
        case End::reset: {
            const linger abrupt{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
            return;
        }
        case End::hold:
            drain(client);
            return;
        }
    }

    Script m_script;
    bool m_ipv6;
    std::atomic<qint64> m_bodyReceived{0};
    std::atomic<qint64> m_streamed{0};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_heads;
};
