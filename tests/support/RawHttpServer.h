#pragma once

// A service on this computer's loopback (127.0.0.1, or ::1) that answers each
// request with the bytes the test scripts, exactly as given: heads with bare
// line feeds, lying lengths, odd chunk sizes, an answer before the request's
// body, a reset instead of a close, or a connection held open. It runs on a
// thread of its own, as a remote server would, whatever the main thread is
// doing, and keeps the heads it was sent.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class RawHttpServer {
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
        // Bytes of body sent after `bytes`, as fast as the client takes them.
        qint64 streamBytes = 0;
    };
    using Script = std::function<Answer(const QByteArray &head)>;

    explicit RawHttpServer(Script script, bool ipv6 = false) : m_script(std::move(script)), m_ipv6(ipv6)
    {
        m_listener = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0)
            return;
        bool bound = false;
        if (ipv6) {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_loopback;
            socklen_t length = sizeof address;
            bound = ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
                    ::listen(m_listener, 8) == 0 &&
                    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0;
            m_port = ntohs(address.sin6_port);
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            bound = ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
                    ::listen(m_listener, 8) == 0 &&
                    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0;
            m_port = ntohs(address.sin_port);
        }
        if (bound)
            m_thread = std::thread([this] { serve(); });
    }
    ~RawHttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    RawHttpServer(const RawHttpServer &) = delete;
    RawHttpServer &operator=(const RawHttpServer &) = delete;

    bool isListening() const { return m_thread.joinable(); }
    quint16 port() const { return m_port; }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(m_ipv6 ? "[::1]" : "127.0.0.1").arg(m_port).arg(path));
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
    bool wait(int fd, short events)
    {
        pollfd p{fd, events, 0};
        while (!m_stop) {
            const int ready = ::poll(&p, 1, 20);
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
        return false;
    }

    void serve()
    {
        while (wait(m_listener, POLLIN)) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            answer(client);
            ::close(client);
        }
    }

    static qint64 contentLength(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    bool sendAll(int client, const char *data, qint64 size)
    {
        while (size > 0) {
            if (!wait(client, POLLOUT))
                return false;
            const ssize_t sent = ::send(client, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (sent <= 0)
                return false;
            data += sent;
            size -= sent;
        }
        return true;
    }

    void answer(int client)
    {
        const int sendBuffer = 64 * 1024;
        ::setsockopt(client, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        QByteArray request;
        char buffer[16384];
        while (!request.contains("\r\n\r\n")) {
            if (!wait(client, POLLIN))
                return;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, got);
        }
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
            while (body < length && wait(client, POLLIN)) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                body += got;
                m_bodyReceived += got;
            }
        }
        if (!sendAll(client, a.bytes.constData(), a.bytes.size()))
            return;
        static const QByteArray piece(64 * 1024, 'x');
        for (qint64 left = a.streamBytes; left > 0;) {
            const qint64 n = std::min<qint64>(left, piece.size());
            if (!sendAll(client, piece.constData(), n))
                return;
            m_streamed += n;
            left -= n;
        }
        switch (a.end) {
        case End::close:
            ::shutdown(client, SHUT_WR);
            // Until the client has read it all and gone.
            while (wait(client, POLLIN) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
            return;
        case End::reset: {
            const linger abrupt{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
            return;
        }
        case End::hold:
            while (wait(client, POLLIN) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
            return;
        }
    }

    Script m_script;
    bool m_ipv6;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_bodyReceived{0};
    std::atomic<qint64> m_streamed{0};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_heads;
    std::thread m_thread;
};
