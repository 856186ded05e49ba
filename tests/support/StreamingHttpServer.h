#pragma once

// A service on 127.0.0.1 whose answer runs on: each request gets a 200 and
// a body of `bodyBytes` bytes without a length (it ends when the connection
// closes) or, `oneChunk`, as a single chunk that says its size, sent from a thread of its own as fast as the connection takes
// it, as a remote server would, whatever the app's main thread is doing.
// It counts the body bytes that left, so a test sees how much of the answer
// the app took before it cut the connection.
#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

class StreamingHttpServer {
public:
    explicit StreamingHttpServer(qint64 bodyBytes, QByteArray contentType = "application/json", bool oneChunk = false)
        : m_bodyBytes(bodyBytes), m_contentType(std::move(contentType)), m_oneChunk(oneChunk)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StreamingHttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    StreamingHttpServer(const StreamingHttpServer &) = delete;
    StreamingHttpServer &operator=(const StreamingHttpServer &) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // Body bytes sent, over every answer so far.
    qint64 bytesSent() const { return m_sent; }
    int answers() const { return m_answers; }

private:
    // Waits for the socket to be ready (or the server to stop); false when it stopped.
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

    void answer(int client)
    {
        // What the server's own side keeps in flight stays small.
        const int sendBuffer = 64 * 1024;
        ::setsockopt(client, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            if (!wait(client, POLLIN))
                return;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, got);
        }
        ++m_answers;
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType + "\r\nConnection: close\r\n" +
                                (m_oneChunk ? "Transfer-Encoding: chunked\r\n\r\n" +
                                                  QByteArray::number(m_bodyBytes, 16) + "\r\n"
                                            : QByteArray("\r\n"));
        if (!sendAll(client, head.constData(), head.size(), false))
            return;
        const QByteArray chunk(64 * 1024, ' ');
        qint64 left = m_bodyBytes;
        while (left > 0) {
            const qint64 size = std::min<qint64>(left, chunk.size());
            if (!sendAll(client, chunk.constData(), size, true))
                return;
            left -= size;
        }
        if (m_oneChunk && !sendAll(client, "\r\n0\r\n\r\n", 7, false))
            return;
        ::shutdown(client, SHUT_WR);
        // Until the client has read it all and gone.
        while (wait(client, POLLIN) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
    }

    bool sendAll(int client, const char *data, qint64 size, bool body)
    {
        while (size > 0) {
            if (!wait(client, POLLOUT))
                return false;
            const ssize_t sent = ::send(client, data, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (sent <= 0)
                return false; // the client cut the connection
            if (body)
                m_sent += sent;
            data += sent;
            size -= sent;
        }
        return true;
    }

    qint64 m_bodyBytes;
    QByteArray m_contentType;
    bool m_oneChunk;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_answers{0};
    std::thread m_thread;
};
