#pragma once

#include <QString>

#include <optional>

// How a row header is drawn: the title alone, or the title over a subtitle.
enum class PeloraRowHeaderType {
    OnlyTitle,
    WithSubtitle,
};

QString textValue(PeloraRowHeaderType type);

// Exact, case-sensitive; anything else gives no header type.
std::optional<PeloraRowHeaderType> peloraRowHeaderTypeFromText(const QString &text);
