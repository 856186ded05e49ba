#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

// One request as the fake server received it.
struct FakeHttpRequest {
    QByteArray method;
    QByteArray rawPath; // as sent, percent-encoded
    QString path;       // decoded
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonObject json() const;
    // An application/x-www-form-urlencoded body, '+' read as a space.
    QMap<QString, QString> form() const;
    // The path split at '/', each piece decoded on its own.
    QStringList pathSegments() const;
};

struct FakeHttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool hold = false; // never answer (a service that hangs)

    static FakeHttpResponse json(int status, const QJsonObject &object);
    static FakeHttpResponse redirect(const QUrl &location);
    static FakeHttpResponse held();
};

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests: every
// request is recorded and answered by the handler, one request per
// connection.
class FakeHttpServer : public QObject {
public:
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest &)>;

    explicit FakeHttpServer(Handler handler, QObject *parent = nullptr);
    ~FakeHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    QUrl url(const QString &path = QStringLiteral("/")) const;
    const QList<FakeHttpRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Connections waiting on a held answer.
    int heldConnections() const;

private:
    void readFrom(QTcpSocket *socket);

    Handler m_handler;
    QTcpServer *m_server;
    QList<FakeHttpRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};
