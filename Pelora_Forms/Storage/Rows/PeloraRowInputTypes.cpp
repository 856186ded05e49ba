/*
 * Converts input kinds to and from their stored texts and lists every kind. One table holds the 25
 * texts in the enum's declaration order. textValue and peloraRowInputTypesFromText both read that
 * table, and qHash goes through textValue.
 */
#include "PeloraRowInputTypes.h"

#include "EnumTextTable.h"

#include <QHashFunctions>

namespace {

constexpr EnumTextTable<PeloraRowInputTypes, peloraRowInputTypesCount> texts({
    "Switch",
    "Stepper",
    "Simple Text Field",
    "Form Builder Text Field",
    "Form Builder Password Text Field",
    "Form Builder Options Text View",
    "Numeric Text Field",
    "Infinite Text View",
    "Slider",
    "Password",
    "Picker",
    "Multi Picker",
    "Date Picker",
    "Time Picker",
    "Image Picker",
    "Video Picker",
    "Signature",
    "AR Measuring",
    "Scan Text",
    "Scan Barcode",
    "Master Detail",
    "Master Detail Simple",
    "Simple Bullet List",
    "Location",
    "Sign In Google",
});

// Builds the list by casting the ordinals 0 to 24 in turn. It is correct only while the enum has
// no gaps and peloraRowInputTypesCount matches its size.
constexpr std::array<PeloraRowInputTypes, peloraRowInputTypesCount> makeAll()
{
    std::array<PeloraRowInputTypes, peloraRowInputTypesCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<PeloraRowInputTypes>(i);
    return all;
}

} // namespace

const std::array<PeloraRowInputTypes, peloraRowInputTypesCount> &allPeloraRowInputTypes()
{
    // Computed at compile time and static, so the returned reference stays valid for the whole
    // run.
    static constexpr auto all = makeAll();
    return all;
}

QString textValue(PeloraRowInputTypes kind)
{
    return texts.text(kind);
}

std::optional<PeloraRowInputTypes> peloraRowInputTypesFromText(const QString &text)
{
    return texts.kind(text);
}

size_t qHash(PeloraRowInputTypes kind, size_t seed) noexcept
{
    // Each hash first builds the kind's text, so it hashes the whole string.
    return qHash(textValue(kind), seed);
}
