#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class QIODevice;

// What one request to an AWS service gave back.
struct AWSServiceReply {
    // 0 when no HTTP answer came.
    int httpStatus = 0;
    // The answer's body, at most AWSServiceRequest::maximumAnswerBytes of it.
    QByteArray body;
    // The answer's Date header as sent (the service's clock); empty without one.
    QByteArray date;
    // Its ETag and Content-Type headers as sent; empty without them.
    QByteArray etag;
    QByteArray contentType;
    // Why no whole answer came (network failure, time-out, an answer over
    // the size limit or cut off, an answer before the whole body was sent);
    // empty when one came. A status with a failure is an answer that was not
    // read to its end, or came too early.
    QString failure;
    // The service answered before the whole body had gone out.
    bool answeredBeforeTheBody = false;
    // The service was reached, but the connection broke (a reset while the
    // body was sent) before any answer came.
    bool brokeBeforeTheAnswer = false;

    bool succeeded() const { return failure.isEmpty() && httpStatus >= 200 && httpStatus < 300; }
};

// One request to an AWS service through HttpClient, on a connection of its
// own: https, plain http only to this computer. The answer is read as it
// arrives and given up as soon as it passes maximumAnswerBytes (an answer
// that says it is larger is not read at all). An answer that comes while the
// body is still being sent (a refusal) ends the sending and is reported as it
// is. A streamed body is offered with "Expect: 100-continue", so a refusal
// usually comes before any of it is sent. Redirects are not followed: a
// signed request must not travel on.
//
// The completion runs exactly once, on the main thread, unless the request
// is aborted first: when the answer has come, the request failed, nothing
// moved either way for `idleSeconds`, or the whole exchange took longer than
// `idleSeconds` plus a second for every slowestBytesPerSecond of the body.
// Times are on MainScheduler's clock, so tests drive them.
class AWSServiceRequest {
public:
    using Header = HttpClient::Header;
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    using Completion = std::function<void(const AWSServiceReply &)>;
    // Stops the request at once; its completion then never runs. Does
    // nothing once the completion has run.
    using Abort = std::function<void()>;

    static constexpr qint64 maximumAnswerBytes = 2 * 1024 * 1024;
    static constexpr double slowestBytesPerSecond = 8 * 1024;

    AWSServiceRequest() = delete;

    static Abort send(const QByteArray &verb, const QUrl &url, const QList<Header> &headers, const QByteArray &body,
                      double idleSeconds, Completion completion);
    // The body is `size` bytes read from `body` as they are sent; progress
    // reports what has been sent.
    static Abort send(const QByteArray &verb, const QUrl &url, const QList<Header> &headers,
                      std::unique_ptr<QIODevice> body, qint64 size, double idleSeconds, Progress progress,
                      Completion completion);

    // The longest an exchange with a body of `bodyBytes` may take.
    static double deadlineSeconds(double idleSeconds, qint64 bodyBytes);
};
