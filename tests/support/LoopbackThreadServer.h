#pragma once

// The common part of the tests' servers that run on a thread of their own, as
// a remote server would, whatever the main thread is doing: a listening
// socket on this computer's loopback (127.0.0.1, or ::1), one connection at a
// time handed to handle(). A subclass calls start() at the end of its
// constructor and stop() at the start of its destructor.
#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

class LoopbackThreadServer {
public:
    LoopbackThreadServer(const LoopbackThreadServer &) = delete;
    LoopbackThreadServer &operator=(const LoopbackThreadServer &) = delete;
    virtual ~LoopbackThreadServer()
    {
        stop();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    bool isListening() const { return m_thread.joinable(); }
    quint16 port() const { return m_port; }

protected:
    explicit LoopbackThreadServer(bool ipv6 = false)
    {
        m_listener = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0)
            return;
        sockaddr_storage address{};
        socklen_t length = 0;
        if (ipv6) {
            auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof *v6;
        } else {
            auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *v4;
        }
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            ::close(m_listener);
            m_listener = -1;
            return;
        }
        m_port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port
                            : reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    }

    void start()
    {
        if (m_listener >= 0)
            m_thread = std::thread([this] { serve(); });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // One connection, on the server's thread; it is closed afterwards.
    virtual void handle(int client) = 0;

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

    // Sends it all, counting what left in *counted; false when the client cut
    // the connection or the server stopped.
    bool sendAll(int fd, const char *data, qint64 size, std::atomic<qint64> *counted = nullptr)
    {
        while (size > 0) {
            if (!wait(fd, POLLOUT))
                return false;
            const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (sent <= 0)
                return false;
            if (counted)
                *counted += sent;
            data += sent;
            size -= sent;
        }
        return true;
    }

    // What the server's own side keeps in flight stays small, so what it
    // counts as sent is near what the client took.
    static void keepSendBufferSmall(int fd)
    {
        const int sendBuffer = 64 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    }

    // Reads until a request's head has come whole (and what followed it);
    // false when the client went first.
    bool readHead(int fd, QByteArray &request)
    {
        char buffer[16384];
        while (!request.contains("\r\n\r\n")) {
            if (!wait(fd, POLLIN))
                return false;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            request.append(buffer, got);
        }
        return true;
    }

    // Reads until the client goes (or the server stops).
    void drain(int fd)
    {
        char buffer[16384];
        while (wait(fd, POLLIN) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }

    std::atomic<bool> m_stop{false};

private:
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

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};
