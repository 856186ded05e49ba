#include "AWSServiceRequest.h"

#include "MainScheduler.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace {

struct PendingRequest {
    AWSServiceRequest::Completion completion;
    AWSServiceRequest::Progress progress;
    bool done = false;
    bool timedOut = false;
    // Bumped by every byte that moves; the idle watch compares it.
    quint64 activity = 0;

    void finish(const AWSServiceReply &reply)
    {
        if (done)
            return;
        done = true;
        const auto callback = std::move(completion);
        if (callback)
            callback(reply);
    }
};

// Gives the request up when nothing moved since the last look.
void watchIdle(const std::shared_ptr<PendingRequest> &pending, const QPointer<QNetworkReply> &reply, double seconds,
               quint64 seen)
{
    MainScheduler::after(seconds, reply, [pending, reply, seconds, seen] {
        if (pending->done || !reply)
            return;
        if (pending->activity != seen) {
            watchIdle(pending, reply, seconds, pending->activity);
            return;
        }
        pending->timedOut = true;
        reply->abort();
    });
}

void track(QNetworkReply *reply, const std::shared_ptr<PendingRequest> &pending, double idleSeconds)
{
    watchIdle(pending, reply, idleSeconds, 0);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [pending](qint64 sent, qint64 total) {
        ++pending->activity;
        if (pending->progress && total > 0)
            pending->progress(sent, total);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [pending] { ++pending->activity; });
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, reply, idleSeconds] {
        reply->deleteLater();
        AWSServiceReply result;
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->isOpen() ? reply->readAll() : QByteArray();
        if (pending->timedOut) {
            result.httpStatus = 0;
            result.failure = QStringLiteral("no answer within %1 seconds").arg(idleSeconds);
        } else if (result.httpStatus == 0) {
            result.failure = reply->errorString();
        }
        pending->finish(result);
    });
}

std::shared_ptr<PendingRequest> start(QNetworkRequest &request, AWSServiceRequest::Completion completion,
                                      AWSServiceRequest::Progress progress = {})
{
    auto pending = std::make_shared<PendingRequest>();
    pending->completion = std::move(completion);
    pending->progress = std::move(progress);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return pending;
}

} // namespace

void AWSServiceRequest::send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &verb,
                             const QByteArray &body, double idleSeconds, Completion completion)
{
    const auto pending = start(request, std::move(completion));
    if (!manager) {
        pending->finish({0, {}, QStringLiteral("no network access")});
        return;
    }
    track(manager->sendCustomRequest(request, verb, body), pending, idleSeconds);
}

void AWSServiceRequest::send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &verb,
                             QIODevice *body, double idleSeconds, Progress progress, Completion completion)
{
    const auto pending = start(request, std::move(completion), std::move(progress));
    if (!manager || !body) {
        delete body;
        pending->finish({0, {}, QStringLiteral("no network access")});
        return;
    }
    QNetworkReply *reply = manager->sendCustomRequest(request, verb, body);
    body->setParent(reply);
    track(reply, pending, idleSeconds);
}
