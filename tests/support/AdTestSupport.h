#pragma once

#include "AdConfiguration.h"
#include "AppPaths.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace adtest {

// A deployment's ad unit, as an installation would set it up.
inline const QString kUnit = QStringLiteral("a1b2c3d4e5f60718");

// Writes the ad settings file with these exact contents into dir.
inline void writeAdSettings(const QString &dir, const QByteArray &contents)
{
    AppPaths::ensureFolder(dir);
    QFile file(dir + QLatin1Char('/') + AdConfiguration::fileName());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

inline void writeAdUnit(const QString &dir, const QString &unit = kUnit)
{
    writeAdSettings(dir, QStringLiteral(R"({"adUnitIdentifier": "%1"})").arg(unit).toUtf8());
}

} // namespace adtest
