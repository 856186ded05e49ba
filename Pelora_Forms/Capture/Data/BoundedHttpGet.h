#pragma once

#include "Cancellable.h"
#include "HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

// A GET to an outside service that can't run away, through HttpClient: only
// https (plain http only to this computer's loopback addresses), no
// redirects followed, the answer counted as it comes and cut off at the
// first byte beyond a size (no more than that size is ever held, however
// fast the answer comes), given up when nothing moved for a time and when it
// took longer than that time as a whole (the clock of MainScheduler, so
// tests drive them). What it reports names the service's host and path,
// never the query, which may hold what the person typed, where they are or a
// key.
class BoundedHttpGet {
public:
    struct Limits {
        qint64 maximumBytes = 1024 * 1024;
        double timeoutSeconds = 15;
    };
    struct Result {
        int httpStatus = 0; // 0 when no HTTP answer came
        QByteArray body;
        // The answer's headers, whatever its status.
        QList<HttpClient::Header> headers;
        std::optional<QString> error; // none for a 2xx answer within the limits
    };
    using Headers = QList<HttpClient::Header>;

    // Starts the request; completion runs once, on the main thread, unless
    // the handle is cancelled or destroyed first (the request is then
    // abandoned and nothing is reported).
    static Cancellable get(const QUrl &url, Limits limits, std::function<void(Result)> completion,
                           const Headers &headers = {});

    // Why url is not sent to; none when it may be.
    static std::optional<QString> refusal(const QUrl &url);
    // Sets url's query to the items of query, every character outside the
    // unreserved ones percent-encoded: a '+' typed by the person stays a '+'
    // where a server would read a raw one as a space.
    static void setQuery(QUrl &url, const QUrlQuery &query);
    // url for a log line: scheme, host, port and path only.
    static QString describe(const QUrl &url);
};
