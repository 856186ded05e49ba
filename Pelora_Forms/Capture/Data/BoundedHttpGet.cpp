#include "BoundedHttpGet.h"

#include "MainScheduler.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

struct Pending {
    std::function<void(BoundedHttpGet::Result)> completion;
    QByteArray body;
    bool finished = false;
    bool cancelled = false;
    bool timedOut = false;
    bool tooLarge = false;
    qint64 received = 0;

    void finish(BoundedHttpGet::Result result)
    {
        if (finished || cancelled)
            return;
        finished = true;
        auto callback = std::move(completion);
        if (callback)
            callback(std::move(result));
    }
};

// How far Qt reads ahead of what is taken from it.
constexpr qint64 readAhead = 64 * 1024;

bool isLoopback(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// On the next turn of the event loop, as an answer from the network would come.
void reportLater(std::function<void()> report)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(report), Qt::QueuedConnection);
}

} // namespace

std::optional<QString> BoundedHttpGet::refusal(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("it is not a web address");
    if (!url.userInfo().isEmpty())
        return QStringLiteral("an address with a user name or password in it is not used");
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return std::nullopt;
    if (scheme == QStringLiteral("http") && isLoopback(url.host()))
        return std::nullopt;
    return QStringLiteral("only https addresses are used (plain http only to this computer)");
}

void BoundedHttpGet::setQuery(QUrl &url, const QUrlQuery &query)
{
    // Spaces are already %20; a '+' left in the encoded query came from a value.
    QString encoded = query.query(QUrl::FullyEncoded);
    encoded.replace(QLatin1Char('+'), QStringLiteral("%2B"));
    url.setQuery(encoded, QUrl::StrictMode);
}

QString BoundedHttpGet::describe(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

Cancellable BoundedHttpGet::get(QNetworkAccessManager *manager, const QUrl &url, Limits limits,
                                std::function<void(Result)> completion, const Headers &headers)
{
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    const QString what = describe(url);
    if (const std::optional<QString> refused = refusal(url)) {
        // Reported on the next turn, as an answer would be.
        reportLater([pending, what, refused] {
            pending->finish({0, {}, what + QStringLiteral(" is not asked: ") + *refused});
        });
        return Cancellable([pending] { pending->cancelled = true; });
    }
    if (!manager) {
        reportLater([pending] { pending->finish({0, {}, QStringLiteral("there is no network access")}); });
        return Cancellable([pending] { pending->cancelled = true; });
    }

    QNetworkRequest request(url);
    // A redirect could lead the query on to anyone: none is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("PeloraForms/" PELORA_APP_VERSION));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager->get(request);
    QPointer<QNetworkReply> guard(reply);

    // Qt hands on what it has read as soon as it is read, and reads no further
    // ahead than this: with the bytes taken below, never more than the limit
    // is held, however fast or long the answer.
    reply->setReadBufferSize(std::min(limits.maximumBytes + 1, readAhead));
    auto cutOff = [pending, guard] {
        if (guard && !pending->tooLarge) {
            pending->tooLarge = true;
            guard->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cutOff, limit = limits.maximumBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            cutOff();
    });
    // Counted as they come: the answer is cut off at the first byte past the
    // limit. A body that is not kept (an error's) is counted all the same.
    auto take = [pending, reply, cutOff, limit = limits.maximumBytes] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool kept = status >= 200 && status < 300;
        while (!pending->tooLarge && reply->bytesAvailable() > 0) {
            const qint64 room = limit - pending->received;
            if (room <= 0) {
                cutOff();
                break;
            }
            const QByteArray chunk = reply->read(std::min(room, reply->bytesAvailable()));
            if (chunk.isEmpty())
                break;
            pending->received += chunk.size();
            if (!kept)
                continue;
            if (pending->body.isEmpty()) {
                // Room for the whole answer at once: grown piece by piece it
                // would be copied again and again, and held twice meanwhile.
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                pending->body.reserve(length.isValid() ? std::clamp<qint64>(length.toLongLong(), 1, limit) : limit);
            }
            pending->body.append(chunk);
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);

    MainScheduler::after(limits.timeoutSeconds, reply, [pending, guard] {
        if (pending->finished || !guard)
            return;
        pending->timedOut = true;
        guard->abort();
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, reply, what, limits, take] {
        reply->deleteLater();
        take();
        Result result;
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (pending->tooLarge) {
            result.error = QStringLiteral("the answer of %1 is larger than %2 bytes").arg(what).arg(limits.maximumBytes);
        } else if (pending->timedOut) {
            result.error = QStringLiteral("no answer from %1 within %2 s").arg(what).arg(limits.timeoutSeconds);
        } else if (result.httpStatus >= 300 && result.httpStatus < 400) {
            result.error = QStringLiteral("%1 answered with a redirect, which is not followed").arg(what);
        } else if (result.httpStatus >= 200 && result.httpStatus < 300 && reply->error() == QNetworkReply::NoError) {
            result.body = std::move(pending->body);
        } else if (result.httpStatus != 0) {
            result.error = QStringLiteral("%1 answered HTTP %2").arg(what).arg(result.httpStatus);
        } else {
            // Qt's own words may repeat the whole address: only the error's kind.
            result.error = QStringLiteral("%1 could not be reached: %2")
                               .arg(what, networkProblem(static_cast<int>(reply->error())));
        }
        pending->finish(std::move(result));
    });

    return Cancellable([pending, guard] {
        if (pending->finished)
            return;
        pending->cancelled = true;
        if (guard)
            guard->abort();
    });
}

QString BoundedHttpGet::networkProblem(int networkError)
{
    switch (static_cast<QNetworkReply::NetworkError>(networkError)) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the connection was refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("the server's name was not found");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("the connection timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("a secure connection could not be made");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("this computer is not connected to a network");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("the proxy could not be used");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("the request was cancelled");
    default:
        return QStringLiteral("the network failed");
    }
}
