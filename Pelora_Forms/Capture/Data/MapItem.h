#pragma once

#include "Placemark.h"

#include <QString>
#include <QUrl>

#include <optional>

// One place a search found: its name, its placemark and its web address.
struct MapItem {
    std::optional<QString> name;
    Placemark placemark;
    std::optional<QUrl> url;
};
