/*
 * Converts the two switch values to and from the texts "Yes" and "No" through one table, listed in
 * the enum's declaration order.
 */
#include "PeloraSwitchValues.h"

#include "EnumTextTable.h"

namespace {

constexpr EnumTextTable<PeloraSwitchValues, 2> texts({"Yes", "No"});

} // namespace

QString textValue(PeloraSwitchValues value)
{
    return texts.text(value);
}

std::optional<PeloraSwitchValues> peloraSwitchValuesFromText(const QString &text)
{
    return texts.kind(text);
}
