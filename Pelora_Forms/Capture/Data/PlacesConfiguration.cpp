/*
 * Reads the place and map settings file into a PlacesConfiguration, and fills geocoderProblem
 * whenever no geocoder address can be used. load() finds the file through DeploymentSettings and
 * hands it to fromFile(). fromFile() reads the JSON object and takes each text entry through
 * text(). It keeps the geocoder and tile addresses only if BoundedHttpGet::refusal accepts them. A
 * problem with one entry leaves that entry empty and logs a warning, and the other entries are
 * still read.
 */
#include "PlacesConfiguration.h"

#include "BoundedHttpGet.h"
#include "DeploymentSettings.h"

#include <QDebug>
#include <QJsonObject>

namespace {

QString noService()
{
    return QStringLiteral("No place search service is set up: its address goes into %1 as \"geocoderBaseURL\".")
        .arg(PlacesConfiguration::fileName());
}

// A text entry; empty when absent or not a text.
QString text(const QJsonObject &object, const QString &key, const QString &path)
{
    const QJsonValue value = object.value(key);
    // An absent key is left out silently; only a key that is present with another type warns.
    if (value.isUndefined())
        return {};
    if (!value.isString()) {
        qWarning().noquote() << QStringLiteral("Place settings in %1: \"%2\" is not a text; left out").arg(path, key);
        return {};
    }
    return value.toString().trimmed();
}

} // namespace

PlacesConfiguration PlacesConfiguration::load()
{
    const QString path = DeploymentSettings::findFile(fileName());
    // A missing file gets no warning: the settings are all empty except for the reason the person
    // is shown.
    if (path.isEmpty()) {
        PlacesConfiguration none;
        none.geocoderProblem = noService();
        return none;
    }
    return fromFile(path);
}

PlacesConfiguration PlacesConfiguration::fromFile(const QString &path)
{
    PlacesConfiguration configuration;
    QString why;
    const std::optional<QJsonObject> object = DeploymentSettings::readObject(path, why);
    if (!object) {
        qWarning().noquote() << QStringLiteral("Place settings in %1 can't be used: %2").arg(path, why);
        configuration.geocoderProblem = QStringLiteral("The place settings in %1 can't be read (%2).").arg(path, why);
        return configuration;
    }
    // The key, the attribution and the position source are kept as written (trimmed); only the two
    // addresses are checked.
    configuration.geocoderAPIKey = text(*object, QStringLiteral("geocoderAPIKey"), path);
    configuration.mapTileAttribution = text(*object, QStringLiteral("mapTileAttribution"), path);
    configuration.nmeaPositionSource = text(*object, QStringLiteral("nmeaPositionSource"), path);

    const QString base = text(*object, QStringLiteral("geocoderBaseURL"), path);
    if (base.isEmpty()) {
        configuration.geocoderProblem = noService();
    } else {
        // StrictMode makes a malformed address invalid instead of repairing it, so refusal judges
        // it as it was written.
        const QUrl url(base, QUrl::StrictMode);
        if (const std::optional<QString> refused = BoundedHttpGet::refusal(url)) {
            qWarning().noquote()
                << QStringLiteral("Place settings in %1: \"geocoderBaseURL\" left out: %2").arg(path, *refused);
            configuration.geocoderProblem =
                QStringLiteral("The place search address in %1 is not used: %2").arg(fileName(), *refused);
        } else {
            configuration.geocoderBaseURL = url;
        }
    }

    const QString tiles = text(*object, QStringLiteral("mapTileURL"), path);
    if (!tiles.isEmpty()) {
        // The placeholders are not part of an address: check one made from it.
        QString sample = tiles;
        sample.replace(QStringLiteral("{z}"), QStringLiteral("1"))
            .replace(QStringLiteral("{x}"), QStringLiteral("1"))
            .replace(QStringLiteral("{y}"), QStringLiteral("1"));
        // The address is checked before the placeholders, so an address that is both refused and
        // lacking placeholders warns only of the refusal.
        if (const std::optional<QString> refused = BoundedHttpGet::refusal(QUrl(sample, QUrl::StrictMode)))
            qWarning().noquote()
                << QStringLiteral("Place settings in %1: \"mapTileURL\" left out: %2").arg(path, *refused);
        else if (!tiles.contains(QStringLiteral("{z}")) || !tiles.contains(QStringLiteral("{x}")) ||
                 !tiles.contains(QStringLiteral("{y}")))
            qWarning().noquote()
                << QStringLiteral("Place settings in %1: \"mapTileURL\" left out: it needs {z}, {x} and {y}").arg(path);
        else
            configuration.mapTileURL = tiles;
    }
    return configuration;
}
