/*
 * Converts row header types to and from their stored texts through one two-entry table, listed in
 * the enum's declaration order.
 */
#include "PeloraRowHeaderType.h"

#include "EnumTextTable.h"

namespace {

constexpr EnumTextTable<PeloraRowHeaderType, 2> texts({"OnlyTitle", "WithSubtitle"});

} // namespace

QString textValue(PeloraRowHeaderType type)
{
    return texts.text(type);
}

std::optional<PeloraRowHeaderType> peloraRowHeaderTypeFromText(const QString &text)
{
    return texts.kind(text);
}
