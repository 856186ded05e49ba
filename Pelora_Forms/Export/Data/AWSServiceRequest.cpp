#include "AWSServiceRequest.h"

#include "AWSSigner.h"
#include "MainScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QIODevice>
#include <QLocale>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace {

// What the connection reads or writes at a time; also the most the socket
// holds unread.
constexpr qint64 pieceBytes = 64 * 1024;
// The status line and headers of an answer; a chunk's size line.
constexpr qint64 headLimit = 64 * 1024;
constexpr qint64 lineLimit = 1024;
// How long a streamed body waits for "100 Continue" before it is sent anyway.
constexpr double continueWaitSeconds = 1.0;

double clockNow()
{
    if (MainScheduler::usingTestClock())
        return MainScheduler::testNow();
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

QString sizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

QString secondsText(double seconds)
{
    return QLocale::c().toString(seconds, 'g', 6);
}

bool isLoopback(const QString &host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool holdsLineBreak(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

class Exchange : public QObject {
public:
    Exchange(const QByteArray &verb, const QUrl &url, const QList<AWSServiceRequest::Header> &headers,
             double idleSeconds, AWSServiceRequest::Progress progress, AWSServiceRequest::Completion completion)
        : m_verb(verb), m_url(url), m_headers(headers), m_idleSeconds(idleSeconds), m_progress(std::move(progress)),
          m_completion(std::move(completion))
    {
    }

    void setBody(QByteArray bytes)
    {
        m_bodySize = bytes.size();
        m_bodyBytes = std::move(bytes);
    }
    void setBody(std::unique_ptr<QIODevice> device, qint64 size)
    {
        m_bodyDevice = std::move(device);
        m_streamed = true;
        m_bodySize = size;
        // A refusal should come before the body travels.
        m_expectContinue = size > 0;
    }

    void start();
    void abortQuietly()
    {
        m_completion = nullptr;
        finish({});
    }

private:
    enum class Sending { connecting, waitingForContinue, body, done };
    enum class Reading { head, lengthBody, closeBody, chunkSize, chunkData, chunkEnd, trailers, done };

    void connected();
    QByteArray requestHead() const;
    void startBody();
    void sendMore();
    void bytesWritten(qint64 bytes);
    void readAvailable();
    void feed(QByteArray data);
    bool parseHead(const QByteArray &head);
    bool takeBody(const QByteArray &bytes);
    void answered();
    void connectionEnded();
    void touch() { m_lastActivity = clockNow(); }
    // What is queued and not yet on its way: TLS keeps what it encrypted
    // apart from what it was given.
    qint64 queuedOut() const
    {
        qint64 queued = m_socket->bytesToWrite();
        if (const auto *secure = qobject_cast<const QSslSocket *>(m_socket))
            queued += secure->encryptedBytesToWrite();
        return queued;
    }
    void watchIdle(double seconds);
    void fail(const QString &failure);
    void finish(AWSServiceReply reply);

    QByteArray m_verb;
    QUrl m_url;
    QList<AWSServiceRequest::Header> m_headers;
    double m_idleSeconds;
    AWSServiceRequest::Progress m_progress;
    AWSServiceRequest::Completion m_completion;

    QByteArray m_bodyBytes;
    std::unique_ptr<QIODevice> m_bodyDevice;
    qint64 m_bodySize = 0;
    bool m_streamed = false;
    bool m_expectContinue = false;

    QAbstractSocket *m_socket = nullptr;
    Sending m_sending = Sending::connecting;
    // Head bytes still to leave before body bytes count as sent.
    qint64 m_headPending = 0;
    qint64 m_bodyQueued = 0;
    qint64 m_bodySent = 0;
    double m_lastActivity = 0;
    bool m_finished = false;

    Reading m_reading = Reading::head;
    QByteArray m_pending;
    int m_status = 0;
    QByteArray m_date;
    QByteArray m_body;
    qint64 m_remaining = 0;
};

void Exchange::start()
{
    const QString scheme = m_url.scheme().toLower();
    const bool secure = scheme == QLatin1String("https");
    if (!m_url.isValid() || m_url.host().isEmpty() ||
        !(secure || (scheme == QLatin1String("http") && isLoopback(m_url.host())))) {
        fail(QStringLiteral("only https addresses are used (plain http only to this computer)"));
        return;
    }
    if (m_streamed && (!m_bodyDevice || !m_bodyDevice->isReadable())) {
        fail(QStringLiteral("the file to send could not be read"));
        return;
    }
    for (const auto &[name, value] : m_headers) {
        // A value from outside (a token) must not add lines of its own.
        if (holdsLineBreak(name) || holdsLineBreak(value)) {
            fail(QStringLiteral("a header of the request holds a line break"));
            return;
        }
    }
    touch();
    watchIdle(m_idleSeconds);
    const double deadline = AWSServiceRequest::deadlineSeconds(m_idleSeconds, m_bodySize);
    MainScheduler::after(deadline, this, [this, deadline] {
        fail(QStringLiteral("the request did not end within %1 seconds").arg(secondsText(deadline)));
    });

    const quint16 port = quint16(m_url.port(secure ? 443 : 80));
    auto *secureSocket = secure ? new QSslSocket(this) : nullptr;
    m_socket = secureSocket ? secureSocket : new QTcpSocket(this);
    // At most this much waits unread in the socket; the rest stays with the
    // system until the answer is taken in.
    m_socket->setReadBufferSize(pieceBytes);
    connect(m_socket, &QIODevice::readyRead, this, &Exchange::readAvailable);
    connect(m_socket, &QIODevice::bytesWritten, this, &Exchange::bytesWritten);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Exchange::connectionEnded);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Exchange::connectionEnded);
    if (secureSocket) {
        // The service's certificate is checked against its name as usual.
        connect(secureSocket, &QSslSocket::encrypted, this, &Exchange::connected);
        // What was encrypted has left: room for more.
        connect(secureSocket, &QSslSocket::encryptedBytesWritten, this, [this] {
            touch();
            sendMore();
        });
        secureSocket->connectToHostEncrypted(m_url.host(), port);
    } else {
        connect(m_socket, &QTcpSocket::connected, this, &Exchange::connected);
        m_socket->connectToHost(m_url.host(), port);
    }
}

QByteArray Exchange::requestHead() const
{
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray head = m_verb + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + AWSSigner::hostHeader(m_url) + "\r\n";
    head += "User-Agent: PeloraForms/" PELORA_APP_VERSION "\r\n";
    for (const auto &[name, value] : m_headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(m_bodySize) + "\r\n";
    if (m_expectContinue)
        head += "Expect: 100-continue\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

void Exchange::connected()
{
    touch();
    const QByteArray head = requestHead();
    m_headPending = head.size();
    m_socket->write(head);
    if (m_expectContinue) {
        m_sending = Sending::waitingForContinue;
        // A service that does not answer "100 Continue" still gets the body.
        MainScheduler::after(continueWaitSeconds, this, [this] {
            if (m_sending == Sending::waitingForContinue)
                startBody();
        });
        return;
    }
    startBody();
}

void Exchange::startBody()
{
    m_sending = Sending::body;
    if (!m_bodyDevice && !m_bodyBytes.isEmpty()) {
        m_socket->write(m_bodyBytes);
        m_bodyQueued = m_bodyBytes.size();
        m_bodyBytes.clear();
    }
    sendMore();
}

void Exchange::sendMore()
{
    if (m_finished || m_sending != Sending::body)
        return;
    // The file is read as it leaves: never more than a few pieces held.
    while (m_bodyDevice && m_bodyQueued < m_bodySize && queuedOut() < pieceBytes) {
        const QByteArray piece = m_bodyDevice->read(std::min(pieceBytes, m_bodySize - m_bodyQueued));
        if (piece.isEmpty()) {
            fail(QStringLiteral("the file could not be read to its end while it was sent"));
            return;
        }
        m_bodyQueued += piece.size();
        m_socket->write(piece);
    }
    if (m_bodyQueued >= m_bodySize)
        m_bodyDevice.reset();
}

void Exchange::bytesWritten(qint64 bytes)
{
    touch();
    const qint64 ofHead = std::min(bytes, m_headPending);
    m_headPending -= ofHead;
    const qint64 ofBody = bytes - ofHead;
    if (ofBody > 0) {
        m_bodySent += ofBody;
        if (m_progress && m_bodySize > 0)
            m_progress(std::min(m_bodySent, m_bodySize), m_bodySize);
    }
    if (m_finished)
        return;
    if (m_bodySent >= m_bodySize && m_sending == Sending::body)
        m_sending = Sending::done;
    sendMore();
}

void Exchange::readAvailable()
{
    while (!m_finished && m_socket && m_socket->bytesAvailable() > 0) {
        touch();
        feed(m_socket->read(pieceBytes));
    }
}

void Exchange::feed(QByteArray data)
{
    while (!m_finished && !data.isEmpty()) {
        switch (m_reading) {
        case Reading::head: {
            m_pending += data;
            data.clear();
            const qsizetype end = m_pending.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_pending.size() > headLimit)
                    fail(QStringLiteral("the answer's headers are larger than %1").arg(sizeText(headLimit)));
                return;
            }
            if (end > headLimit) {
                fail(QStringLiteral("the answer's headers are larger than %1").arg(sizeText(headLimit)));
                return;
            }
            const QByteArray head = m_pending.left(end);
            data = m_pending.mid(end + 4);
            m_pending.clear();
            if (!parseHead(head))
                return;
            break;
        }
        case Reading::lengthBody: {
            const QByteArray part = data.left(m_remaining);
            data.remove(0, part.size());
            m_remaining -= part.size();
            if (!takeBody(part))
                return;
            if (m_remaining == 0)
                answered();
            break;
        }
        case Reading::closeBody:
            if (!takeBody(data))
                return;
            data.clear();
            break;
        case Reading::chunkSize:
        case Reading::chunkEnd:
        case Reading::trailers: {
            m_pending += data;
            data.clear();
            const qsizetype end = m_pending.indexOf("\r\n");
            if (end < 0) {
                if (m_pending.size() > lineLimit)
                    fail(QStringLiteral("the answer is not valid HTTP (a line too long)"));
                return;
            }
            const QByteArray line = m_pending.left(end);
            data = m_pending.mid(end + 2);
            m_pending.clear();
            if (m_reading == Reading::chunkEnd) {
                if (!line.isEmpty()) {
                    fail(QStringLiteral("the answer is not valid HTTP (a chunk does not end)"));
                    return;
                }
                m_reading = Reading::chunkSize;
            } else if (m_reading == Reading::trailers) {
                if (line.isEmpty())
                    answered();
            } else {
                const qsizetype extension = line.indexOf(';');
                const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
                bool ok = false;
                const qint64 bytes = size.size() <= 15 ? size.toLongLong(&ok, 16) : -1;
                if (!ok || bytes < 0) {
                    fail(QStringLiteral("the answer is not valid HTTP (a chunk size)"));
                    return;
                }
                if (m_body.size() + bytes > AWSServiceRequest::maximumAnswerBytes) {
                    fail(QStringLiteral("its answer is larger than %1")
                             .arg(sizeText(AWSServiceRequest::maximumAnswerBytes)));
                    return;
                }
                m_remaining = bytes;
                m_reading = bytes == 0 ? Reading::trailers : Reading::chunkData;
            }
            break;
        }
        case Reading::chunkData: {
            const QByteArray part = data.left(m_remaining);
            data.remove(0, part.size());
            m_remaining -= part.size();
            if (!takeBody(part))
                return;
            if (m_remaining == 0)
                m_reading = Reading::chunkEnd;
            break;
        }
        case Reading::done:
            return;
        }
    }
}

bool Exchange::parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    bool ok = false;
    const int status = statusLine.value(1).toInt(&ok);
    if (!statusLine.value(0).startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
        fail(QStringLiteral("the answer is not HTTP"));
        return false;
    }
    if (status < 200) {
        // "100 Continue": the body may go. Other interim answers say nothing.
        if (status == 100 && m_sending == Sending::waitingForContinue)
            startBody();
        return true;
    }
    m_status = status;
    qint64 length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool valid = false;
            const qint64 given = value.toLongLong(&valid);
            if (!valid || given < 0 || (length >= 0 && given != length)) {
                fail(QStringLiteral("the answer is not valid HTTP (its length)"));
                return false;
            }
            length = given;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().endsWith("chunked");
        } else if (name == "date") {
            m_date = value;
        }
    }
    if (status == 204 || status == 304) {
        answered();
        return false;
    }
    if (chunked) {
        m_reading = Reading::chunkSize;
    } else if (length >= 0) {
        // Said to be too large: not read at all.
        if (length > AWSServiceRequest::maximumAnswerBytes) {
            fail(QStringLiteral("its answer is larger than %1").arg(sizeText(AWSServiceRequest::maximumAnswerBytes)));
            return false;
        }
        m_remaining = length;
        m_reading = Reading::lengthBody;
        if (length == 0) {
            answered();
            return false;
        }
    } else {
        m_reading = Reading::closeBody;
    }
    return true;
}

bool Exchange::takeBody(const QByteArray &bytes)
{
    if (m_body.size() + bytes.size() > AWSServiceRequest::maximumAnswerBytes) {
        fail(QStringLiteral("its answer is larger than %1").arg(sizeText(AWSServiceRequest::maximumAnswerBytes)));
        return false;
    }
    m_body += bytes;
    return true;
}

void Exchange::answered()
{
    m_reading = Reading::done;
    AWSServiceReply reply;
    reply.httpStatus = m_status;
    reply.body = std::move(m_body);
    reply.date = m_date;
    finish(std::move(reply));
}

void Exchange::connectionEnded()
{
    if (m_finished)
        return;
    // What came before the connection closed is read first: a refusal sent
    // while the body was still on its way, then the close.
    if (m_socket && m_socket->bytesAvailable() > 0)
        readAvailable();
    if (m_finished)
        return;
    // Read until the close: the close is its end.
    if (m_reading == Reading::closeBody) {
        answered();
        return;
    }
    QString why = m_socket ? m_socket->errorString() : QString();
    if (why.isEmpty() || (m_socket && m_socket->error() == QAbstractSocket::UnknownSocketError))
        why = QStringLiteral("the connection was closed");
    if (m_status != 0)
        fail(QStringLiteral("its answer was cut off (%1)").arg(why));
    else
        fail(why);
}

void Exchange::watchIdle(double seconds)
{
    MainScheduler::after(seconds, this, [this] {
        if (m_finished)
            return;
        // Due once nothing has moved for the whole setting, counted from the
        // last movement, not from the last look.
        const double quiet = clockNow() - m_lastActivity;
        if (quiet + 1e-6 >= m_idleSeconds) {
            fail(QStringLiteral("no answer within %1 seconds").arg(secondsText(m_idleSeconds)));
            return;
        }
        watchIdle(m_idleSeconds - quiet);
    });
}

void Exchange::fail(const QString &failure)
{
    AWSServiceReply reply;
    reply.httpStatus = m_status;
    // An answer over the limit is not passed on, not even in part.
    if (m_reading != Reading::head && !failure.startsWith(QStringLiteral("its answer is larger")))
        reply.body = std::move(m_body);
    reply.date = m_date;
    reply.failure = failure;
    finish(std::move(reply));
}

void Exchange::finish(AWSServiceReply reply)
{
    if (m_finished)
        return;
    m_finished = true;
    m_body.clear();
    m_pending.clear();
    m_bodyDevice.reset();
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
    deleteLater();
    if (const auto completion = std::exchange(m_completion, nullptr))
        completion(reply);
}

AWSServiceRequest::Abort handleOf(Exchange *exchange)
{
    QPointer<Exchange> guard(exchange);
    return [guard] {
        if (guard)
            guard->abortQuietly();
    };
}

} // namespace

double AWSServiceRequest::deadlineSeconds(double idleSeconds, qint64 bodyBytes)
{
    return idleSeconds + double(std::max<qint64>(0, bodyBytes)) / slowestBytesPerSecond;
}

AWSServiceRequest::Abort AWSServiceRequest::send(const QByteArray &verb, const QUrl &url, const QList<Header> &headers,
                                                 const QByteArray &body, double idleSeconds, Completion completion)
{
    auto *exchange = new Exchange(verb, url, headers, idleSeconds, {}, std::move(completion));
    exchange->setBody(body);
    Abort abort = handleOf(exchange);
    exchange->start();
    return abort;
}

AWSServiceRequest::Abort AWSServiceRequest::send(const QByteArray &verb, const QUrl &url, const QList<Header> &headers,
                                                 std::unique_ptr<QIODevice> body, qint64 size, double idleSeconds,
                                                 Progress progress, Completion completion)
{
    auto *exchange = new Exchange(verb, url, headers, idleSeconds, std::move(progress), std::move(completion));
    exchange->setBody(std::move(body), size);
    Abort abort = handleOf(exchange);
    exchange->start();
    return abort;
}
