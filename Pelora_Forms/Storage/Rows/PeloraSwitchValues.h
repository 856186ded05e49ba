#pragma once

#include <QString>

#include <optional>

// Every mandatory flag and every toggle value is one of these two texts,
// never a Boolean; a row is mandatory only when its flag is exactly "Yes".
enum class PeloraSwitchValues {
    yes,
    no,
};

QString textValue(PeloraSwitchValues value);

// Exact, case-sensitive: "yes" or "NO" give no value.
std::optional<PeloraSwitchValues> peloraSwitchValuesFromText(const QString &text);
