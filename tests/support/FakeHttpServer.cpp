/*
 * Runs a minimal HTTP/1.1 exchange over QTcpServer for tests. Each accepted socket stores its
 * incoming bytes in a dynamic property until the headers and a Content-Length body have arrived.
 * The parsed FakeHttpRequest is then recorded and passed to the handler. The handler's
 * FakeHttpResponse is written with Connection: close and the socket is closed, unless the response
 * asks to hold; a held socket is kept unanswered in m_held until the destructor aborts it.
 */
#include "FakeHttpServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

QJsonObject FakeHttpRequest::json() const
{
    // An empty or malformed body gives a null document, whose object() is empty.
    return QJsonDocument::fromJson(body).object();
}

QMap<QString, QString> FakeHttpRequest::form() const
{
    QMap<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        // A pair with no '=' becomes a key with an empty value, so "flag" gives flag → "". A
        // repeated key keeps its last value, because insert replaces.
        const int eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // '+' becomes a space before percent-decoding, so an encoded %2B stays a literal plus:
        // "a+b%2Bc" reads as "a b+c".
        key.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
    }
    return fields;
}

QStringList FakeHttpRequest::pathSegments() const
{
    QStringList segments;
    // Splitting the raw path before decoding keeps an encoded %2F inside one segment. Empty pieces
    // from leading, doubled or trailing slashes are dropped.
    for (const QByteArray &piece : rawPath.split('/'))
        if (!piece.isEmpty())
            segments.append(QUrl::fromPercentEncoding(piece));
    return segments;
}

FakeHttpResponse FakeHttpResponse::json(int status, const QJsonObject &object)
{
    FakeHttpResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

FakeHttpResponse FakeHttpResponse::redirect(const QUrl &location)
{
    FakeHttpResponse response;
    response.status = 302;
    response.contentType = "text/html";
    response.headers.append({"Location", location.toEncoded()});
    return response;
}

FakeHttpResponse FakeHttpResponse::held()
{
    FakeHttpResponse response;
    response.hold = true;
    return response;
}

FakeHttpServer::FakeHttpServer(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // The loop drains every pending connection, since one newConnection signal can stand for
        // several.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            // m_held stores QPointers, so a socket freed here by deleteLater reads as null there
            // rather than dangling.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

FakeHttpServer::~FakeHttpServer()
{
    // Aborting drops the connection at once, so a client still waiting on a held answer sees it
    // fail rather than hang.
    for (const QPointer<QTcpSocket> &socket : m_held)
        if (socket)
            socket->abort();
}

bool FakeHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl FakeHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

int FakeHttpServer::heldConnections() const
{
    int count = 0;
    for (const QPointer<QTcpSocket> &socket : m_held)
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    return count;
}

void FakeHttpServer::readFrom(QTcpSocket *socket)
{
    // Bytes from earlier readyRead calls are kept on the socket itself, so a request split across
    // several reads is assembled before parsing.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // Splitting at '\n' and trimming each line accepts both CRLF and bare LF header lines.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    FakeHttpRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const int question = target.indexOf('?');
    request.rawPath = question < 0 ? target : target.left(question);
    request.path = QUrl::fromPercentEncoding(request.rawPath);
    if (question >= 0)
        request.query = QUrlQuery(QString::fromLatin1(target.mid(question + 1)));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // colon > 0 skips lines with no header name. Names are lowered so that header() finds them
        // in any case.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing Content-Length reads as 0, so a request with headers only is complete once the
    // blank line arrives.
    const int length = request.header("content-length").toInt();
    // For example, with headerEnd 100, Content-Length 20 and 110 bytes buffered, 110 - 104 = 6 <
    // 20, so the server keeps waiting.
    if (buffer.size() - (headerEnd + 4) < length) {
        // A client that waits for leave to send its body gets it, once.
        if (request.header("expect").toLower() == "100-continue" && !socket->property("continued").toBool()) {
            socket->setProperty("continued", true);
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return; // the rest of the body is still on its way
    }
    request.body = buffer.mid(headerEnd + 4, length);
    // The buffer is cleared and readyRead disconnected, so any bytes after the first request on
    // this connection are ignored.
    socket->setProperty("buffer", QByteArray());
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    m_requests.append(request);
    // With no handler, every request gets a 404 with an empty JSON object.
    const FakeHttpResponse response = m_handler ? m_handler(request) : FakeHttpResponse::json(404, {});
    // Nothing is written to a held socket. It stays open and counts in heldConnections while it is
    // connected.
    if (response.hold) {
        m_held.append(socket);
        return;
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Connection: close\r\n";
    // Handler headers, such as a redirect's Location, follow the fixed ones.
    for (const auto &[name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    reply += "\r\n" + response.body;
    socket->write(reply);
    // disconnectFromHost closes only after the written reply has been flushed.
    socket->disconnectFromHost();
}
