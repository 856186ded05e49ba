/*
 * Turns the bytes of the cloud configuration file into the four fields of AWSStorageConfiguration.
 * fromJSON parses the JSON, walks two fixed key paths with objectAt, then reads each field through
 * textAt from a table of member pointers, and last checks the regions and the bucket with isRegion
 * and isBucketName. The first failure ends the read with none and one reason. Reasons name key
 * paths and parser positions only, never a value from the file.
 */
#include "AWSStorageConfiguration.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The object at a path of keys; none (with the path reached in *missing) when
// a step is absent or not an object.
std::optional<QJsonObject> objectAt(const QJsonObject &root, const QStringList &path, QString *missing)
{
    // Walks one key at a time, keeping the keys reached so far, so the reason names the first step
    // that failed: with "auth" present but no "plugins" object in it, *missing becomes
    // "auth.plugins".
    QJsonObject at = root;
    QStringList reached;
    for (const QString &key : path) {
        reached.append(key);
        const QJsonValue value = at.value(key);
        // A step holding a string, number or array is reported as missing, exactly like an absent
        // one.
        if (!value.isObject()) {
            *missing = reached.join(QLatin1Char('.'));
            return std::nullopt;
        }
        at = value.toObject();
    }
    return at;
}

// A non-empty text field; none with the reason otherwise.
std::optional<QString> textAt(const QJsonObject &object, const QStringList &path, const QString &key, QString *problem)
{
    // The dotted name used in reasons, e.g. the storage path plus "bucket" gives
    // "storage.plugins.awsS3StoragePlugin.bucket".
    const QString where = (path + QStringList{key}).join(QLatin1Char('.'));
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        *problem = QStringLiteral("\"%1\" is missing").arg(where);
        return std::nullopt;
    }
    // Null, a number, or text of spaces only all count as "not a text"; what is returned is
    // trimmed, so " eu-west-1 " reaches the region check as "eu-west-1".
    if (!value.isString() || value.toString().trimmed().isEmpty()) {
        *problem = QStringLiteral("\"%1\" is not a text").arg(where);
        return std::nullopt;
    }
    return value.toString().trimmed();
}

} // namespace

bool AWSStorageConfiguration::isRegion(const QString &text)
{
    // It becomes part of a host name: letters, digits and dashes only.
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2}(-[a-z0-9]+)+-[0-9]+$"));
    // "eu-central-1" matches as "eu", then "-central", then "-1"; "eu-central" fails without the
    // final number, and capitals fail.
    return pattern.match(text).hasMatch();
}

bool AWSStorageConfiguration::isBucketName(const QString &text)
{
    // S3's own rule: 3 to 63 lower-case letters, digits, dots and dashes,
    // beginning and ending with a letter or digit, no two dots in a row.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9.-]{1,61}[a-z0-9]$"));
    // The middle's {1,61} plus the first and last characters gives the 3 to 63; the pattern cannot
    // express "no two dots in a row", so that is checked apart.
    return pattern.match(text).hasMatch() && !text.contains(QStringLiteral(".."));
}

std::optional<AWSStorageConfiguration> AWSStorageConfiguration::fromJSON(const QByteArray &bytes, QString *problem)
{
    QString ignored;
    // Every step below writes its reason through why, whether or not the caller asked for one.
    QString &why = problem ? *problem : ignored;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The reason carries the parser's message and byte offset, not the file's text.
        why = QStringLiteral("it is not JSON (%1 at byte %2)").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        why = QStringLiteral("it does not hold a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    const QStringList identityPath{QStringLiteral("auth"),
                                   QStringLiteral("plugins"),
                                   QStringLiteral("awsCognitoAuthPlugin"),
                                   QStringLiteral("CredentialsProvider"),
                                   QStringLiteral("CognitoIdentity"),
                                   QStringLiteral("Default")};
    const QStringList storagePath{QStringLiteral("storage"), QStringLiteral("plugins"),
                                  QStringLiteral("awsS3StoragePlugin")};
    QString missing;
    // The identity object is looked up first, so when both parts are absent the identity path is
    // the one reported.
    const std::optional<QJsonObject> identity = objectAt(root, identityPath, &missing);
    if (!identity) {
        why = QStringLiteral("\"%1\" is missing").arg(missing);
        return std::nullopt;
    }
    const std::optional<QJsonObject> storage = objectAt(root, storagePath, &missing);
    if (!storage) {
        why = QStringLiteral("\"%1\" is missing").arg(missing);
        return std::nullopt;
    }
    // Each entry ties an object and its path to a key and the member it fills; the entries' order
    // decides which missing field is reported first.
    AWSStorageConfiguration found;
    const struct {
        const QJsonObject &object;
        const QStringList &path;
        const char *key;
        QString AWSStorageConfiguration::*field;
    } fields[] = {
        {*identity, identityPath, "PoolId", &AWSStorageConfiguration::identityPoolId},
        {*identity, identityPath, "Region", &AWSStorageConfiguration::identityRegion},
        {*storage, storagePath, "bucket", &AWSStorageConfiguration::bucket},
        {*storage, storagePath, "region", &AWSStorageConfiguration::bucketRegion},
    };
    for (const auto &f : fields) {
        const std::optional<QString> text = textAt(f.object, f.path, QLatin1String(f.key), &why);
        if (!text)
            return std::nullopt;
        found.*f.field = *text;
    }
    // Both regions are checked only once all four fields are read, under one shared reason.
    if (!isRegion(found.identityRegion) || !isRegion(found.bucketRegion)) {
        why = QStringLiteral("a \"Region\" or \"region\" is not an AWS region");
        return std::nullopt;
    }
    if (!isBucketName(found.bucket)) {
        why = QStringLiteral("\"bucket\" is not an S3 bucket name");
        return std::nullopt;
    }
    return found;
}
