/*
 * Turns the two public send overloads into one HttpClient::Request and gives it, in the local send
 * helper, the limits every AWS request shares. That means the user agent, the answer-size cap,
 * kept error bodies and a deadline worked out from the idle time and the body's size. It then maps
 * HttpClient's reply and failure kind onto an AWSServiceReply for the completion, with the failure
 * put in words.
 */
#include "AWSServiceRequest.h"

#include <QIODevice>
#include <QLocale>

#include <algorithm>

namespace {

QString sizeText(qint64 bytes)
{
    // IEC units with no decimals, so the 2 MiB cap reads as "2 MiB" whatever the person's locale.
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

QString secondsText(double seconds)
{
    // Up to six significant digits in the C locale, so 30 prints as "30" and 12.5 as "12.5".
    return QLocale::c().toString(seconds, 'g', 6);
}

AWSServiceRequest::Abort send(HttpClient::Request request, AWSServiceRequest::Completion completion)
{
    request.userAgent = QByteArrayLiteral("PeloraForms/" PELORA_APP_VERSION);
    request.maximumAnswerBytes = AWSServiceRequest::maximumAnswerBytes;
    request.keepsErrorBody = true;
    // A streamed device's declared size counts when there is one, else the in-memory body's; e.g.
    // 20 s idle and a 1 MiB device give 20 + 1048576 / 8192 = 148 s.
    request.deadlineSeconds = AWSServiceRequest::deadlineSeconds(request.idleSeconds, request.bodyDevice
                                                                                          ? request.bodySize
                                                                                          : request.body.size());
    // Copied before the move below, because the failure texts quote these times after request is
    // gone.
    const double idle = request.idleSeconds;
    const double deadline = request.deadlineSeconds;
    return HttpClient::send(std::move(request), [completion = std::move(completion), idle,
                                                 deadline](HttpClient::Reply reply) {
        using Failure = HttpClient::Failure;
        AWSServiceReply answer;
        answer.httpStatus = reply.httpStatus;
        answer.date = reply.header("date");
        answer.etag = reply.header("etag");
        answer.contentType = reply.header("content-type");
        answer.body = std::move(reply.body);
        switch (reply.failure) {
        case Failure::none:
            break;
        case Failure::tooLarge:
            answer.failure = QStringLiteral("its answer is larger than %1").arg(sizeText(AWSServiceRequest::maximumAnswerBytes));
            break;
        case Failure::idle:
            answer.failure = QStringLiteral("no answer within %1 seconds").arg(secondsText(idle));
            break;
        case Failure::deadline:
            answer.failure = QStringLiteral("the request did not end within %1 seconds").arg(secondsText(deadline));
            break;
        case Failure::bodyNotSent:
            // The service answered before the whole body went out; HttpClient's own detail is
            // passed on.
            answer.answeredBeforeTheBody = true;
            answer.failure = reply.detail;
            break;
        case Failure::cutOff:
            // Status 0 means the connection broke before any answer came; with a status, part of
            // an answer arrived, so the text says it was cut off.
            answer.brokeBeforeTheAnswer = reply.httpStatus == 0;
            answer.failure = reply.httpStatus != 0 ? QStringLiteral("its answer was cut off (%1)").arg(reply.detail)
                                                   : reply.detail;
            break;
        // Any other failure kind is reported with HttpClient's detail text as it stands.
        default:
            answer.failure = reply.detail;
            break;
        }
        // A null completion is allowed; the reply is then dropped.
        if (completion)
            completion(answer);
    });
}

} // namespace

double AWSServiceRequest::deadlineSeconds(double idleSeconds, qint64 bodyBytes)
{
    // A negative size counts as none, and every 8192 bytes add a second: 10 s idle with no body
    // gives 10 s.
    return idleSeconds + double(std::max<qint64>(0, bodyBytes)) / slowestBytesPerSecond;
}

AWSServiceRequest::Abort AWSServiceRequest::send(const QByteArray &verb, const QUrl &url, const QList<Header> &headers,
                                                 const QByteArray &body, double idleSeconds, Completion completion)
{
    HttpClient::Request request;
    request.verb = verb;
    request.url = url;
    request.headers = headers;
    request.body = body;
    request.idleSeconds = idleSeconds;
    // The leading :: picks the file-local helper rather than this class's member of the same name.
    return ::send(std::move(request), std::move(completion));
}

AWSServiceRequest::Abort AWSServiceRequest::send(const QByteArray &verb, const QUrl &url, const QList<Header> &headers,
                                                 std::unique_ptr<QIODevice> body, qint64 size, double idleSeconds,
                                                 Progress progress, Completion completion)
{
    HttpClient::Request request;
    request.verb = verb;
    request.url = url;
    request.headers = headers;
    request.bodyDevice = std::move(body);
    request.bodySize = size;
    // A refusal should come before the body travels.
    request.expectContinue = size > 0;
    request.idleSeconds = idleSeconds;
    request.progress = std::move(progress);
    return ::send(std::move(request), std::move(completion));
}
