#pragma once

#include <QString>
#include <QUrl>

// Which addresses the app loads in its web pages or hands to the desktop:
// https ones only, and plain http to this machine's loopback address
// (127.0.0.1), which never leaves it. Every other address (http on the
// network, file:, data:, javascript:, custom schemes, no host) is refused.
class WebAddressPolicy {
public:
    WebAddressPolicy() = delete;

    static bool isAllowed(const QUrl &url);
    // Why url is refused, in words for the log; empty when it is allowed.
    static QString refusal(const QUrl &url);
};
