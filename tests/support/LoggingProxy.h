/*
 * Builds on LoopbackThreadServer: the constructor starts the server thread, which calls handle()
 * once for each accepted connection. The test reads requests() from its own thread, so the list is
 * shared under m_mutex. stop() in the destructor joins that thread before the list and mutex go
 * away.
 */
#pragma once

// An HTTP proxy on 127.0.0.1 that notes the first line of each request it is
// asked ("CONNECT 127.0.0.1:4443 HTTP/1.1") and then either refuses it or,
// for CONNECT, opens the tunnel and passes the bytes both ways. It runs on a
// thread of its own, one connection at a time.
#include "LoopbackThreadServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>

class LoggingProxy : public LoopbackThreadServer {
public:
    explicit LoggingProxy(bool tunnels) : m_tunnels(tunnels) { start(); }
    // Joining here matters because handle() may still be running and touching m_requests. The base
    // destructor's own stop() comes only after this class's members are already destroyed.
    ~LoggingProxy() override { stop(); }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QList<QByteArray> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void handle(int client) override
    {
        QByteArray head;
        if (!readHead(client, head))
            return;
        char buffer[65536];
        // readHead() has already made sure "\r\n\r\n" is in head, so indexOf finds the first
        // line's end and never returns -1.
        const QByteArray line = head.left(head.indexOf("\r\n"));
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(line);
        }
        const QList<QByteArray> words = line.split(' ');
        const QByteArray target = words.value(1);
        const int colon = target.lastIndexOf(':');
        // A request is refused with 403 when tunnelling is off, when it is not CONNECT, or when
        // its target has no port. It stays logged either way.
        if (!m_tunnels || words.value(0) != "CONNECT" || colon < 0) {
            say(client, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(target.mid(colon + 1).toUInt()));
        if (::inet_pton(AF_INET, target.left(colon).constData(), &address.sin_addr) != 1 ||
            ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            say(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            ::close(server);
            return;
        }
        say(client, "HTTP/1.1 200 Connection established\r\n\r\n");
        // Each poll waits at most 20 ms, so the loop checks m_stop often even when neither side
        // sends anything.
        pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(both, 2, 20) <= 0)
                continue;
            bool ended = false;
            for (int i = 0; i < 2; ++i) {
                if (!(both[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                // Bytes from the ready side go to the other one (1 - i): client to server, or
                // server to client.
                const ssize_t got = ::recv(both[i].fd, buffer, sizeof buffer, 0);
                // A zero or failed recv means one side closed or broke. That ends the tunnel for
                // both sides.
                if (got <= 0) {
                    ended = true;
                    break;
                }
                if (!sendAll(both[1 - i].fd, buffer, got))
                    ended = true;
            }
            if (ended)
                break;
        }
        ::close(server);
    }

    void say(int fd, const QByteArray &bytes) { sendAll(fd, bytes.constData(), bytes.size()); }

    bool m_tunnels;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
};
