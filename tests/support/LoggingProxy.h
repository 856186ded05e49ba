#pragma once

// An HTTP proxy on 127.0.0.1 that notes the first line of each request it is
// asked ("CONNECT 127.0.0.1:4443 HTTP/1.1") and then either refuses it or,
// for CONNECT, opens the tunnel and passes the bytes both ways. It runs on a
// thread of its own, one connection at a time.
#include <QByteArray>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

class LoggingProxy {
public:
    explicit LoggingProxy(bool tunnels) : m_tunnels(tunnels)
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
    ~LoggingProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    LoggingProxy(const LoggingProxy &) = delete;
    LoggingProxy &operator=(const LoggingProxy &) = delete;

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QList<QByteArray> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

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
            handle(client);
            ::close(client);
        }
    }

    static void sendAll(int fd, const QByteArray &bytes)
    {
        qint64 at = 0;
        while (at < bytes.size()) {
            const ssize_t sent = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            at += sent;
        }
    }

    void handle(int client)
    {
        QByteArray head;
        char buffer[65536];
        while (!head.contains("\r\n\r\n")) {
            if (!wait(client, POLLIN))
                return;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            head.append(buffer, got);
        }
        const QByteArray line = head.left(head.indexOf("\r\n"));
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(line);
        }
        const QList<QByteArray> words = line.split(' ');
        const QByteArray target = words.value(1);
        const int colon = target.lastIndexOf(':');
        if (!m_tunnels || words.value(0) != "CONNECT" || colon < 0) {
            sendAll(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(target.mid(colon + 1).toUInt()));
        if (::inet_pton(AF_INET, target.left(colon).constData(), &address.sin_addr) != 1 ||
            ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            ::close(server);
            return;
        }
        sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
        pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(both, 2, 20) <= 0)
                continue;
            bool ended = false;
            for (int i = 0; i < 2; ++i) {
                if (!(both[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::recv(both[i].fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    ended = true;
                    break;
                }
                sendAll(both[1 - i].fd, QByteArray(buffer, got));
            }
            if (ended)
                break;
        }
        ::close(server);
    }

    bool m_tunnels;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};
