/*
 * Reads the installation's settings of the cloud upload. load hands DeploymentSettings::load a
 * reader that calls fromFile and, when a file is refused, builds a reason naming its path; load
 * then passes that reason to *problem. fromFile reads setupPage, each endpoint that is present,
 * and the timeout, and the first refused value ends it with none.
 */
#include "AWSStorageSettings.h"

#include "DeploymentSettings.h"
#include "WebAddressPolicy.h"

#include <QJsonObject>

AWSStorageSettings AWSStorageSettings::load(QString *problem)
{
    // Captured by reference so the reader's refusal reaches the caller; it stays empty while no
    // file is refused.
    QString why;
    const AWSStorageSettings settings = DeploymentSettings::load<AWSStorageSettings>(
        fileName(), "Cloud storage settings", [&why](const QString &path, QString *reason) {
            std::optional<AWSStorageSettings> read = fromFile(path, reason);
            if (!read)
                why = QStringLiteral("Cloud storage settings in %1 can't be used: %2").arg(path, *reason);
            return read;
        });
    if (problem)
        *problem = why;
    return settings;
}

std::optional<AWSStorageSettings> AWSStorageSettings::fromFile(const QString &path, QString *problem)
{
    QString ignored;
    QString &why = problem ? *problem : ignored;
    const std::optional<QJsonObject> document = DeploymentSettings::readObject(path, why);
    if (!document)
        return std::nullopt;
    AWSStorageSettings settings;
    if (!DeploymentSettings::readText(*document, QStringLiteral("setupPage"), &settings.setupPage, why))
        return std::nullopt;
    const struct {
        const char *key;
        std::optional<QUrl> AWSStorageSettings::*field;
    } endpoints[] = {
        {"cognitoIdentityEndpoint", &AWSStorageSettings::cognitoIdentityEndpoint},
        {"s3Endpoint", &AWSStorageSettings::s3Endpoint},
    };
    for (const auto &e : endpoints) {
        const QJsonValue value = document->value(QLatin1String(e.key));
        // An absent key leaves that endpoint unset.
        if (value.isUndefined())
            continue;
        const QUrl url(value.toString().trimmed(), QUrl::StrictMode);
        // Credentials and files travel there.
        const QString refusal = value.isString() ? WebAddressPolicy::refusal(url) : QStringLiteral("not a text");
        // An address the policy accepts is still refused when it carries a query, a fragment or
        // user info; the reason then reads "it has more than a host".
        if (!refusal.isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
            why =
                QStringLiteral("\"%1\" must be an https address (plain http only to 127.0.0.1): %2")
                    .arg(QLatin1String(e.key), refusal.isEmpty() ? QStringLiteral("it has more than a host") : refusal);
            return std::nullopt;
        }
        settings.*e.field = url;
    }
    const QJsonValue timeout = document->value(QStringLiteral("requestTimeoutSeconds"));
    if (!timeout.isUndefined()) {
        // Zero, a negative number or the text "60" are refused; 0.5 is kept.
        if (!timeout.isDouble() || timeout.toDouble() <= 0) {
            why = QStringLiteral("\"requestTimeoutSeconds\" is not a positive number");
            return std::nullopt;
        }
        settings.requestTimeoutSeconds = timeout.toDouble();
    }
    return settings;
}
