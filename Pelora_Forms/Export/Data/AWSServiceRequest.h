#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <functional>

class QIODevice;
class QNetworkAccessManager;

// What one request to an AWS service gave back.
struct AWSServiceReply {
    // 0 when no HTTP answer came.
    int httpStatus = 0;
    QByteArray body;
    // Why no answer came (network failure, time-out); empty when one came.
    QString failure;

    bool succeeded() const { return httpStatus >= 200 && httpStatus < 300; }
};

// One request to an AWS service. The completion runs exactly once, on the
// main thread, when the answer has come, the request failed, or nothing
// moved either way for `idleSeconds` (the clock of MainScheduler, so tests
// drive it). Redirects are not followed: a signed request must not travel on.
class AWSServiceRequest {
public:
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    using Completion = std::function<void(const AWSServiceReply &)>;

    AWSServiceRequest() = delete;

    static void send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &verb,
                     const QByteArray &body, double idleSeconds, Completion completion);
    // The body is read from `body`, which the request takes over; progress
    // reports what has been sent.
    static void send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &verb, QIODevice *body,
                     double idleSeconds, Progress progress, Completion completion);
};
