/*
 * Finds the deployment's Google sign-in settings, reads them and judges whether they can work.
 * load asks DeploymentSettings for the first matching file and falls back to the defaults; when a
 * file is found but can't be used, it keeps that path so that problem() can point at it. fromFile
 * reads the console's nested "installed" object, then the flat top-level keys. problem() checks
 * for a client ID and runs every endpoint through the same https-or-loopback test that readURL
 * uses.
 */
#include "GoogleSignInConfiguration.h"

#include "DeploymentSettings.h"

#include <QHostAddress>
#include <QJsonObject>

namespace {

// Tokens travel to these addresses: plain HTTP only to this machine (tests,
// local development), HTTPS everywhere else.
bool isSafeEndpoint(const QUrl &url)
{
    // A URL with no host, such as a relative path, is refused before its scheme is looked at.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool readURL(const QJsonObject &object, const QString &key, QUrl *out, QString &why)
{
    QString text;
    // An absent key keeps the default URL already in *out and is not an error.
    if (!object.contains(key))
        return true;
    if (!DeploymentSettings::readText(object, key, &text, why))
        return false;
    // StrictMode turns malformed text into an invalid URL, which isSafeEndpoint then refuses.
    const QUrl url(text, QUrl::StrictMode);
    if (!isSafeEndpoint(url)) {
        why = QStringLiteral("\"%1\" must be an https address (plain http only on this machine)").arg(key);
        return false;
    }
    *out = url;
    return true;
}

} // namespace

QStringList GoogleSignInConfiguration::searchPaths()
{
    return DeploymentSettings::searchPaths();
}

GoogleSignInConfiguration GoogleSignInConfiguration::load()
{
    // When no file is found, the result is the defaults with an empty clientID and an empty
    // sourcePath, which problem() turns into the "add the file" message.
    const QString path = DeploymentSettings::findFile(fileName());
    if (path.isEmpty())
        return {};
    QString problem;
    if (auto config = fromFile(path, &problem))
        return *config;
    qWarning("Google sign-in settings in %s can't be used: %s", qPrintable(path), qPrintable(problem));
    // The defaults with only sourcePath set: clientID stays empty, so problem() says to check this
    // file instead of where to add one.
    GoogleSignInConfiguration unusable;
    unusable.sourcePath = path;
    return unusable;
}

std::optional<GoogleSignInConfiguration> GoogleSignInConfiguration::fromFile(const QString &path, QString *problem)
{
    QString ignored;
    // why refers to either the caller's string or a local one, so every reader below can write a
    // reason without a null check.
    QString &why = problem ? *problem : ignored;
    const std::optional<QJsonObject> document = DeploymentSettings::readObject(path, why);
    if (!document)
        return std::nullopt;
    GoogleSignInConfiguration config;
    config.sourcePath = path;
    QJsonObject object = *document;
    // The console's format is read first; the flat keys are then read from the top-level object
    // too.
    if (object.value(QStringLiteral("installed")).isObject()) {
        // The client file of the Google Cloud console.
        const QJsonObject installed = object.value(QStringLiteral("installed")).toObject();
        if (!DeploymentSettings::readText(installed, QStringLiteral("client_id"), &config.clientID, why) ||
            !DeploymentSettings::readText(installed, QStringLiteral("client_secret"), &config.clientSecret, why) ||
            !readURL(installed, QStringLiteral("auth_uri"), &config.authorizationURL, why) ||
            !readURL(installed, QStringLiteral("token_uri"), &config.tokenURL, why))
            return std::nullopt;
    }
    if (!DeploymentSettings::readText(object, QStringLiteral("clientID"), &config.clientID, why) ||
        !DeploymentSettings::readText(object, QStringLiteral("clientSecret"), &config.clientSecret, why) ||
        !readURL(object, QStringLiteral("authorizationURL"), &config.authorizationURL, why) ||
        !readURL(object, QStringLiteral("tokenURL"), &config.tokenURL, why) ||
        !readURL(object, QStringLiteral("userinfoURL"), &config.userinfoURL, why) ||
        !readURL(object, QStringLiteral("sheetsURL"), &config.sheetsURL, why))
        return std::nullopt;
    const QJsonValue timeout = object.value(QStringLiteral("requestTimeoutSeconds"));
    if (!timeout.isUndefined()) {
        // Values that are not numbers (the string "30", say) are refused, as are values outside
        // 1–600: 0.5 fails, while 1.5 and 600 pass.
        if (!timeout.isDouble() || timeout.toDouble() < 1 || timeout.toDouble() > 600) {
            why = QStringLiteral("\"requestTimeoutSeconds\" must be a number of seconds from 1 to 600");
            return std::nullopt;
        }
        config.requestTimeoutSeconds = timeout.toDouble();
    }
    return config;
}

std::optional<QString> GoogleSignInConfiguration::problem() const
{
    // With no client, the message says where to add the file when none was found, or which file to
    // check when one was found but gave no clientID.
    if (clientID.isEmpty()) {
        const QString where =
            sourcePath.isEmpty() ? QStringLiteral("Add the file %1 with the client's \"clientID\" and \"clientSecret\" "
                                                  "to %2.")
                                       .arg(fileName(), searchPaths().join(QStringLiteral(" or ")))
                                 : QStringLiteral("Check %1: it holds no usable \"clientID\".").arg(sourcePath);
        return QStringLiteral("Google sign-in is not set up for this installation: it has no Google OAuth client. ") +
               where;
    }
    // The URLs are checked again here because the fields are public: a configuration built in code
    // never went through readURL.
    for (const QUrl &url : {authorizationURL, tokenURL, userinfoURL, sheetsURL})
        if (!isSafeEndpoint(url))
            return QStringLiteral("Google sign-in is not set up correctly: %1 is not an https address.")
                .arg(url.toDisplayString());
    return std::nullopt;
}
