#include "Placemark.h"

std::optional<QString> Placemark::locality() const
{
    if (!postalAddress || postalAddress->city().trimmed().isEmpty())
        return std::nullopt;
    return postalAddress->city();
}

std::optional<QString> Placemark::formattedAddress() const
{
    if (!postalAddress || postalAddress->isEmpty())
        return std::nullopt;
    // Qt's formatter knows each country's mailing order; it breaks lines with
    // "<br/>" and leaves the parts as they are.
    QGeoAddress address = *postalAddress;
    address.setText(QString());
    QStringList lines = address.text().split(QStringLiteral("<br/>"), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char(' '));
}
