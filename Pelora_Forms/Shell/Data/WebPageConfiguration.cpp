/*
 * Reads the web addresses through DeploymentSettings: addresses hands lookup and reporting to
 * load, and addressesFromFile fills Addresses from one file through a table of JSON keys and
 * members.
 */
#include "WebPageConfiguration.h"

#include "DeploymentSettings.h"

#include <QJsonObject>

WebPageConfiguration::Addresses WebPageConfiguration::addresses()
{
    return DeploymentSettings::load<Addresses>(fileName(), "Web page settings", &addressesFromFile);
}

std::optional<WebPageConfiguration::Addresses> WebPageConfiguration::addressesFromFile(const QString &path,
                                                                                       QString *problem)
{
    QString ignored;
    // why binds to the caller's string or a local one, so the helpers can always write a reason.
    QString &why = problem ? *problem : ignored;
    const std::optional<QJsonObject> document = DeploymentSettings::readObject(path, why);
    if (!document)
        return std::nullopt;
    Addresses found;
    const struct {
        const char *key;
        QString Addresses::*field;
    } fields[] = {
        {"contactPage", &Addresses::contactPage},
        {"privacyPolicy", &Addresses::privacyPolicy},
        {"terms", &Addresses::terms},
        {"storePage", &Addresses::storePage},
        {"chat", &Addresses::chat},
    };
    for (const auto &f : fields) {
        // The first key that readText rejects fails the whole file; later keys are not read.
        if (!DeploymentSettings::readText(*document, QLatin1String(f.key), &(found.*f.field), why))
            return std::nullopt;
    }
    return found;
}
