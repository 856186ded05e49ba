/*
 * Makes the two Cognito Identity calls as JSON POSTs through AWSServiceRequest::send, the
 * operation named in the X-Amz-Target header. getId sends the pool id and hands back the identity
 * id; getCredentialsForIdentity sends that id and hands back the four credential fields. A failed
 * reply goes to failure(), which turns the service's error JSON into one line of at most 500
 * characters plus an ellipsis. Each path of a completion calls done once and then returns.
 */
#include "CognitoIdentityClient.h"

#include "AWSServiceRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QList<AWSServiceRequest::Header> headers(const QByteArray &operation)
{
    // The service picks the operation from this header, e.g. "AWSCognitoIdentityService.GetId",
    // and reads the body as JSON 1.1.
    return {{"Content-Type", "application/x-amz-json-1.1"}, {"X-Amz-Target", "AWSCognitoIdentityService." + operation}};
}

QJsonObject objectOf(const QByteArray &body)
{
    // A body that is not a JSON object gives an empty object, so the lookups on it yield empty
    // strings instead of failing.
    return QJsonDocument::fromJson(body).object();
}

// The service's error type without its namespace ("NotAuthorizedException").
QString errorType(const QJsonObject &body)
{
    QString type = body.value(QStringLiteral("__type")).toString();
    // lastIndexOf gives -1 when there is no "#", so mid(0) keeps the whole type;
    // "prefix#NotAuthorizedException" gives "NotAuthorizedException", and an absent type stays "".
    return type.mid(type.lastIndexOf(QLatin1Char('#')) + 1);
}

// Why a call failed, in words for the log and the person; `secret` (the
// identity id) is cut out of what the service said.
QString failure(const QString &operation, const AWSServiceReply &reply, const QString &secret = {})
{
    // Cases go from no answer at all, through an answer that could not be used, to a refusal read
    // from the body.
    if (reply.brokeBeforeTheAnswer)
        return QStringLiteral("the identity pool was reached (%1), but %2").arg(operation, reply.failure);
    if (reply.httpStatus == 0)
        return QStringLiteral("the identity pool could not be reached (%1): %2").arg(operation, reply.failure);
    // A 1xx here switched to another protocol.
    if (reply.httpStatus < 300)
        return QStringLiteral("the identity pool's answer to %1 could not be read: %2").arg(operation, reply.failure);
    const QJsonObject body = objectOf(reply.body);
    // Both spellings of the message key are tried, lower case first.
    QString message = body.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        message = body.value(QStringLiteral("Message")).toString();
    // Only getCredentialsForIdentity passes the identity id; getId's errors are not filtered.
    if (!secret.isEmpty())
        message.replace(secret, QStringLiteral("<identity>"));
    const QString type = errorType(body);
    // Type and message give "NotAuthorizedException: <message>"; either alone stands as it is, and
    // with neither the request's own failure text is used.
    QString said = type.isEmpty() ? message : message.isEmpty() ? type : type + QStringLiteral(": ") + message;
    if (said.isEmpty())
        said = reply.failure.isEmpty() ? QStringLiteral("no reason given") : reply.failure;
    // A reason, not a document: a message of megabytes would fill the screen.
    if (said.size() > 500)
        said = said.left(500) + QStringLiteral("…");
    return QStringLiteral("the identity pool refused %1 (HTTP %2): %3").arg(operation).arg(reply.httpStatus).arg(said);
}

} // namespace

QUrl CognitoIdentityClient::defaultEndpoint(const QString &region)
{
    return QUrl(QStringLiteral("https://cognito-identity.%1.amazonaws.com/").arg(region));
}

void CognitoIdentityClient::getId(const QUrl &endpoint, const QString &identityPoolId, double idleSeconds,
                                  std::function<void(std::optional<QString> identityId, QString error)> done)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("IdentityPoolId"), identityPoolId}}).toJson(QJsonDocument::Compact);
    AWSServiceRequest::send("POST", endpoint, headers("GetId"), body, idleSeconds,
                            [done](const AWSServiceReply &reply) {
                                if (!reply.succeeded()) {
                                    done(std::nullopt, failure(QStringLiteral("GetId"), reply));
                                    return;
                                }
                                const QString id = objectOf(reply.body).value(QStringLiteral("IdentityId")).toString();
                                // An answer without an IdentityId, or with one that is not a
                                // string, reads as "" and is reported as no identity.
                                if (id.isEmpty()) {
                                    done(std::nullopt, QStringLiteral("the identity pool gave no identity"));
                                    return;
                                }
                                done(id, QString());
                            });
}

void CognitoIdentityClient::getCredentialsForIdentity(const QUrl &endpoint, const QString &identityId,
                                                      double idleSeconds,
                                                      std::function<void(const CredentialsResult &)> done)
{
    const QString operation = QStringLiteral("GetCredentialsForIdentity");
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("IdentityId"), identityId}}).toJson(QJsonDocument::Compact);
    AWSServiceRequest::send("POST", endpoint, headers(operation.toLatin1()), body, idleSeconds,
                            [done, identityId, operation](const AWSServiceReply &reply) {
                                CredentialsResult result;
                                if (!reply.succeeded()) {
                                    result.error = failure(operation, reply, identityId);
                                    const QString type = errorType(objectOf(reply.body));
                                    // Only these two error types set identityRejected; any other
                                    // failure, a broken connection included, leaves it false, so
                                    // the caller keeps the identity.
                                    result.identityRejected = type == QLatin1String("ResourceNotFoundException") ||
                                                              type == QLatin1String("NotAuthorizedException");
                                    done(result);
                                    return;
                                }
                                const QJsonObject given =
                                    objectOf(reply.body).value(QStringLiteral("Credentials")).toObject();
                                AWSCredentials credentials;
                                credentials.accessKeyId = given.value(QStringLiteral("AccessKeyId")).toString();
                                credentials.secretKey = given.value(QStringLiteral("SecretKey")).toString();
                                credentials.sessionToken = given.value(QStringLiteral("SessionToken")).toString();
                                // Seconds since 1970, possibly with a fraction.
                                const QJsonValue expiration = given.value(QStringLiteral("Expiration"));
                                // An expiration of 1.5 becomes 1500 ms after 1970; a missing or
                                // non-numeric one leaves the date invalid, which the check below
                                // refuses.
                                if (expiration.isDouble())
                                    credentials.expiration = QDateTime::fromMSecsSinceEpoch(
                                        static_cast<qint64>(expiration.toDouble() * 1000.0), Qt::UTC);
                                // All four parts are required; without one, result.credentials
                                // stays empty and only the error is set.
                                if (credentials.accessKeyId.isEmpty() || credentials.secretKey.isEmpty() ||
                                    credentials.sessionToken.isEmpty() || !credentials.expiration.isValid()) {
                                    result.error = QStringLiteral("the identity pool gave incomplete credentials");
                                    done(result);
                                    return;
                                }
                                result.credentials = credentials;
                                done(result);
                            });
}
