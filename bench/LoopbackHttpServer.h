#pragma once

// A service on this computer for the benchmarks: every request gets the same
// answer (a tile, a list of places), as a real one on a fast network would.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttpServer : public QTcpServer {
public:
    LoopbackHttpServer(QByteArray contentType, QByteArray body)
        : m_contentType(std::move(contentType)), m_body(std::move(body))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                                  "\r\n" + extraHeaders + "Connection: close\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString address(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    int requests = 0;
    // More header lines for every answer, each ending in "\r\n".
    QByteArray extraHeaders;

private:
    QByteArray m_contentType;
    QByteArray m_body;
};
