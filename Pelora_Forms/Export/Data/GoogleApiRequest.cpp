/*
 * Sends one JSON request and turns whatever happens into a single GoogleApiReply. A shared
 * PendingRequest links the time-out timer and the finished handler. The timer only marks the
 * request as timed out and aborts the reply. The abort then reaches the same finished handler,
 * which sorts the outcome into timeout, success, HTTP error or network error. The done flag in
 * PendingRequest makes the completion run at most once.
 */
#include "GoogleApiRequest.h"

#include "MainScheduler.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace {

// Shared through a shared_ptr by the timer lambda and the finished lambda, so it outlives
// whichever of them runs last.
struct PendingRequest {
    std::function<void(GoogleApiReply)> completion;
    bool done = false;
    bool timedOut = false;

    // A second call does nothing, and so does any call after done is set.
    void finish(GoogleApiReply reply)
    {
        if (done)
            return;
        done = true;
        // The callback is moved out before it runs, so the stored completion is empty while it
        // runs and whatever it captured goes away with it.
        auto callback = std::move(completion);
        if (callback)
            callback(std::move(reply));
    }
};

} // namespace

QNetworkRequest GoogleApiRequest::jsonRequest(const QUrl &url, const QString &accessToken)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    if (!accessToken.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + accessToken.toUtf8());
    return request;
}

QString GoogleApiRequest::errorMessage(const QJsonObject &body)
{
    const QJsonValue error = body.value(QStringLiteral("error"));
    if (error.isObject())
        return error.toObject().value(QStringLiteral("message")).toString();
    if (error.isString()) {
        const QString description = body.value(QStringLiteral("error_description")).toString();
        return description.isEmpty() ? error.toString() : error.toString() + QStringLiteral(": ") + description;
    }
    return {};
}

void GoogleApiRequest::send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &verb,
                            const QByteArray &body, double timeoutSeconds,
                            std::function<void(GoogleApiReply)> completion)
{
    auto pending = std::make_shared<PendingRequest>();
    pending->completion = std::move(completion);
    if (!manager) {
        // With no manager the completion runs at once, before send returns, with a network error
        // and status 0.
        pending->finish({0, {}, GoogleError{GoogleError::Kind::network, 0, QStringLiteral("no network access")}});
        return;
    }
    // Redirects are not followed: a Google API never sends one, and a
    // bearer token must not travel on to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Labels the request for error messages: the verb and the URL with its query removed, so query
    // parameters stay out of the text.
    const QString what =
        QString::fromLatin1(verb) + QLatin1Char(' ') + request.url().toDisplayString(QUrl::RemoveQuery);
    QNetworkReply *reply = manager->sendCustomRequest(request, verb, body);

    QPointer<QNetworkReply> guard(reply);
    // The timer's context is the reply, and the QPointer turns null once the reply is deleted.
    // timedOut is set before abort because abort emits finished, and that handler must see the
    // flag to report a timeout and not a network error.
    MainScheduler::after(timeoutSeconds, reply, [pending, guard] {
        if (pending->done || !guard)
            return;
        pending->timedOut = true;
        guard->abort();
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, reply, what] {
        // deleteLater, not delete: this runs inside the reply's own finished signal.
        reply->deleteLater();
        GoogleApiReply result;
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // After an abort the reply may be closed, and then nothing is read.
        const QByteArray data = reply->isOpen() ? reply->readAll() : QByteArray();
        const QJsonDocument document = QJsonDocument::fromJson(data);
        if (document.isObject())
            result.body = document.object();
        // A timeout wins over any status the reply may hold.
        if (pending->timedOut) {
            result.httpStatus = 0;
            result.error = GoogleError{GoogleError::Kind::timeout, 0, QStringLiteral("no answer to ") + what};
        } else if (result.httpStatus >= 200 && result.httpStatus < 300) {
            // A 2xx with an empty body, such as 204, is a success with an empty object. Only a
            // non-empty body that is not a JSON object is badReply.
            if (!data.isEmpty() && !document.isObject())
                result.error = GoogleError{GoogleError::Kind::badReply, result.httpStatus,
                                           QStringLiteral("the answer to %1 is not a JSON object").arg(what)};
        } else if (result.httpStatus != 0) {
            // Prefers the service's own message from the body and falls back to Qt's error string.
            QString message = errorMessage(result.body);
            if (message.isEmpty())
                message = reply->errorString();
            result.error = GoogleError{GoogleError::Kind::http, result.httpStatus, message};
        } else {
            result.error =
                GoogleError{GoogleError::Kind::network, 0, what + QStringLiteral(": ") + reply->errorString()};
        }
        pending->finish(std::move(result));
    });
}
