/*
 * Answers Cognito identity calls by reading the x-amz-target header: GetId hands out identityId
 * for the matching pool, and GetCredentialsForIdentity returns credentials for that identity.
 * Injected failures are checked first, then method and content type, then the operation. calls()
 * counts past requests by the same header.
 */
#include "FakeCognitoIdentity.h"

#include <QJsonObject>

// The server sends every request to answer(); the default credentials expire one hour after
// construction.
FakeCognitoIdentity::FakeCognitoIdentity() : m_http([this](const FakeHttpRequest &request) { return answer(request); })
{
    credentials.accessKeyId = QStringLiteral("ASIAFAKECOGNITOKEY01");
    credentials.secretKey = QStringLiteral("fakeSecretKey/fromTheFakeIdentityPool+0123");
    credentials.sessionToken = QStringLiteral("FakeSessionToken//ofTheFakeIdentityPool==");
    credentials.expiration = QDateTime::currentDateTimeUtc().addSecs(3600);
}

// Matches the full target, so "GetId" counts only requests whose header is
// AWSCognitoIdentityService.GetId.
int FakeCognitoIdentity::calls(const QByteArray &operation) const
{
    int count = 0;
    for (const FakeHttpRequest &request : m_http.requests())
        if (request.header("x-amz-target") == "AWSCognitoIdentityService." + operation)
            ++count;
    return count;
}

FakeHttpResponse FakeCognitoIdentity::answer(const FakeHttpRequest &request) const
{
    const auto error = [](int status, const QString &type, const QString &message) {
        return FakeHttpResponse::json(status, {{"__type", type}, {"message", message}});
    };
    const QByteArray target = request.header("x-amz-target");
    // Failure injection comes before the method and content-type checks, so even a malformed
    // request gets the injected status.
    if (failWithStatus != 0 &&
        (failingOperation.isEmpty() || target == "AWSCognitoIdentityService." + failingOperation))
        return error(failWithStatus, QStringLiteral("InternalErrorException"),
                     QStringLiteral("The service failed for identity %1").arg(identityId));
    if (request.method != "POST" || request.header("content-type") != "application/x-amz-json-1.1")
        return error(400, QStringLiteral("SerializationException"), QStringLiteral("not a service call"));
    const QJsonObject body = request.json();
    if (target == "AWSCognitoIdentityService.GetId") {
        // A wrong or missing pool id gives 400 ResourceNotFoundException rather than an identity.
        if (body.value("IdentityPoolId").toString() != poolId)
            return error(400, QStringLiteral("ResourceNotFoundException"), QStringLiteral("IdentityPool not found"));
        return FakeHttpResponse::json(200, {{"IdentityId", identityId}});
    }
    if (target == "AWSCognitoIdentityService.GetCredentialsForIdentity") {
        if (body.value("IdentityId").toString() != identityId)
            return error(400, QStringLiteral("ResourceNotFoundException"),
                         QStringLiteral("Identity '%1' not found.").arg(body.value("IdentityId").toString()));
        // Expiration goes out as epoch seconds with a fraction, so 1500 ms past the epoch gives
        // 1.5.
        return FakeHttpResponse::json(
            200, {{"IdentityId", identityId},
                  {"Credentials", QJsonObject{{"AccessKeyId", credentials.accessKeyId},
                                              {"SecretKey", credentials.secretKey},
                                              {"SessionToken", credentials.sessionToken},
                                              {"Expiration", credentials.expiration.toMSecsSinceEpoch() / 1000.0}}}});
    }
    // Any other target, including a missing header, is named in an UnknownOperationException.
    return error(400, QStringLiteral("UnknownOperationException"), QString::fromLatin1(target));
}
