#pragma once

#include "AWSCredentials.h"
#include "FakeHttpServer.h"

#include <QByteArray>
#include <QString>

// The identity pool's two calls on 127.0.0.1: GetId for the pool below, and
// GetCredentialsForIdentity for the identity it hands out, answering with
// `credentials`. Anything else is refused as the service refuses it.
class FakeCognitoIdentity {
public:
    FakeCognitoIdentity();

    FakeHttpServer &http() { return m_http; }
    QUrl url() const { return m_http.url(); }
    // How many requests of an operation ("GetId") came.
    int calls(const QByteArray &operation) const;

    QString poolId = QStringLiteral("us-east-1:0f3c3a52-8a2c-4f8e-9a55-5e1bd1c7a001");
    QString identityId = QStringLiteral("us-east-1:7d1e2b9a-41c3-4b7e-8d2f-93a1c6e0b5f4");
    AWSCredentials credentials;
    // Non-zero: calls of failingOperation (every call when empty) are
    // answered with this status and the service's error body, which names
    // the identity as the service does.
    int failWithStatus = 0;
    QByteArray failingOperation;

private:
    FakeHttpResponse answer(const FakeHttpRequest &request) const;

    FakeHttpServer m_http;
};
