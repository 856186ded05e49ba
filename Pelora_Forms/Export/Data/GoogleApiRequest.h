#pragma once

#include "GoogleError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// What one Google request gave back.
struct GoogleApiReply {
    int httpStatus = 0; // 0 when no HTTP answer came
    QJsonObject body;   // the JSON object of the answer, empty when it had none
    std::optional<GoogleError> error;
};

// One JSON request to a Google service. The completion runs exactly once, on
// the thread of the manager (the main thread), when the answer has come, the
// request failed, or no answer came within the time-out (the clock of
// MainScheduler, so tests drive it).
class GoogleApiRequest {
public:
    static void send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &verb,
                     const QByteArray &body, double timeoutSeconds, std::function<void(GoogleApiReply)> completion);

    // A request with a bearer token and a JSON body.
    static QNetworkRequest jsonRequest(const QUrl &url, const QString &accessToken);
    // The service's own words from an error answer ({"error": {"message"}}
    // or the OAuth form {"error", "error_description"}).
    static QString errorMessage(const QJsonObject &body);
};
