/*
 * Builds an HttpClient request from a URL and limits, sends it, and turns the client's reply into
 * one Result whose messages name the service through describe(url), never its query. get gives the
 * idle and the whole-request timeouts the same limit, so a slow trickle is cut off at that limit
 * just as silence is. The reply callback sorts each outcome: a 2xx status keeps the body, any
 * other status becomes an error, and each client failure gets its own message. The returned
 * Cancellable wraps the client's abort handle.
 */
#include "BoundedHttpGet.h"

std::optional<QString> BoundedHttpGet::refusal(const QUrl &url)
{
    return HttpClient::refusal(url);
}

void BoundedHttpGet::setQuery(QUrl &url, const QUrlQuery &query)
{
    // Spaces are already %20; a '+' left in the encoded query came from a value.
    QString encoded = query.query(QUrl::FullyEncoded);
    // For example, a value "a+b" is still "a+b" at this point and is sent as "a%2Bb".
    encoded.replace(QLatin1Char('+'), QStringLiteral("%2B"));
    url.setQuery(encoded, QUrl::StrictMode);
}

QString BoundedHttpGet::describe(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

Cancellable BoundedHttpGet::get(const QUrl &url, Limits limits, std::function<void(Result)> completion,
                                const Headers &headers)
{
    HttpClient::Request request;
    request.url = url;
    request.headers = headers;
    request.userAgent = QByteArrayLiteral("PeloraForms/" PELORA_APP_VERSION);
    request.maximumAnswerBytes = limits.maximumBytes;
    // An error page is counted, not kept.
    request.keepsErrorBody = false;
    request.idleSeconds = limits.timeoutSeconds;
    request.deadlineSeconds = limits.timeoutSeconds;
    // Tiles come many at a time from one service.
    request.reusesConnection = true;
    // Computed once, before the request is moved away, so that every message below names only the
    // host and path.
    const QString what = describe(url);
    using Failure = HttpClient::Failure;
    HttpClient::Abort abort = HttpClient::send(
        std::move(request), [completion = std::move(completion), what, limits](HttpClient::Reply reply) {
            Result result;
            result.httpStatus = reply.httpStatus;
            result.headers = reply.headers;
            const int status = reply.httpStatus;
            switch (reply.failure) {
            case Failure::none:
                // Only a 2xx status hands over the body. A 301 or 304 gets the redirect message,
                // and a 404 or 500 gets the HTTP-status one.
                if (status >= 200 && status < 300)
                    result.body = std::move(reply.body);
                else if (status >= 300 && status < 400)
                    result.error = QStringLiteral("%1 answered with a redirect, which is not followed").arg(what);
                else
                    result.error = QStringLiteral("%1 answered HTTP %2").arg(what).arg(status);
                break;
            case Failure::refused:
                result.error = what + QStringLiteral(" is not asked: ") + reply.detail;
                break;
            case Failure::tooLarge:
                result.error =
                    QStringLiteral("the answer of %1 is larger than %2 bytes").arg(what).arg(limits.maximumBytes);
                break;
            case Failure::idle:
            case Failure::deadline:
                result.error = QStringLiteral("no answer from %1 within %2 s").arg(what).arg(limits.timeoutSeconds);
                break;
            case Failure::headTooLarge:
                result.error = QStringLiteral("the answer of %1 could not be read: %2").arg(what, reply.detail);
                break;
            case Failure::cutOff:
                // A status of 0 here means no HTTP answer was read. With a status, the case falls
                // through to the general read-failure message.
                if (status == 0) {
                    result.error = QStringLiteral("%1 was reached, but %2").arg(what, reply.detail);
                    break;
                }
                [[fallthrough]];
            default:
                // A status of 0 separates a service that could not be reached from one whose
                // answer broke after its status line.
                result.error = status == 0 ? QStringLiteral("%1 could not be reached: %2").arg(what, reply.detail)
                                           : QStringLiteral("the answer of %1 (HTTP %2) could not be read: %3")
                                                 .arg(what)
                                                 .arg(status)
                                                 .arg(reply.detail);
                break;
            }
            // completion may be empty, in which case the result is built and then dropped.
            if (completion)
                completion(std::move(result));
        });
    return Cancellable(std::move(abort));
}
