/*
 * Pins three text-backed enums: PeloraRowInputTypes, PeloraRowHeaderType and PeloraSwitchValues.
 * For each value the tests check its integer ordinal, its text from textValue, and the way back
 * through the matching FromText function, which must accept only the exact text. kindCases is the
 * single table the input-type tests walk. Its length must equal peloraRowInputTypesCount, so a
 * kind added to the enum without a row here fails the first test.
 */
#include "PeloraRowInputTypes.h"
#include "PeloraRowHeaderType.h"
#include "PeloraSwitchValues.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// One expected kind with its ordinal and its displayed text.
struct KindCase {
    PeloraRowInputTypes kind;
    int ordinal;
    const char *text;
};

// The texts do not always follow the enumerator names: InfiniteText reads "Infinite Text View",
// PasswordTextField reads "Password" and GoogleSignIn reads "Sign In Google".
const KindCase kindCases[] = {
    {PeloraRowInputTypes::Switch, 0, "Switch"},
    {PeloraRowInputTypes::Stepper, 1, "Stepper"},
    {PeloraRowInputTypes::SimpleTextField, 2, "Simple Text Field"},
    {PeloraRowInputTypes::FormBuilderTextField, 3, "Form Builder Text Field"},
    {PeloraRowInputTypes::FormBuilderPwdTextField, 4, "Form Builder Password Text Field"},
    {PeloraRowInputTypes::FormBuilderOptionsTextView, 5, "Form Builder Options Text View"},
    {PeloraRowInputTypes::NumericTextField, 6, "Numeric Text Field"},
    {PeloraRowInputTypes::InfiniteText, 7, "Infinite Text View"},
    {PeloraRowInputTypes::Slider, 8, "Slider"},
    {PeloraRowInputTypes::PasswordTextField, 9, "Password"},
    {PeloraRowInputTypes::Picker, 10, "Picker"},
    {PeloraRowInputTypes::MultiPicker, 11, "Multi Picker"},
    {PeloraRowInputTypes::DatePicker, 12, "Date Picker"},
    {PeloraRowInputTypes::TimePicker, 13, "Time Picker"},
    {PeloraRowInputTypes::ImagePicker, 14, "Image Picker"},
    {PeloraRowInputTypes::VideoPicker, 15, "Video Picker"},
    {PeloraRowInputTypes::Signature, 16, "Signature"},
    {PeloraRowInputTypes::ARMeasuring, 17, "AR Measuring"},
    {PeloraRowInputTypes::ScanText, 18, "Scan Text"},
    {PeloraRowInputTypes::ScanBarcode, 19, "Scan Barcode"},
    {PeloraRowInputTypes::MasterDetail, 20, "Master Detail"},
    {PeloraRowInputTypes::MasterDetailSimple, 21, "Master Detail Simple"},
    {PeloraRowInputTypes::SimpleBulletList, 22, "Simple Bullet List"},
    {PeloraRowInputTypes::Location, 23, "Location"},
    {PeloraRowInputTypes::GoogleSignIn, 24, "Sign In Google"},
};

} // namespace

TEST(PeloraRowInputTypes, EveryKindHasItsOrdinalAndText)
{
    // ASSERT rather than EXPECT, because with a count mismatch the ordinals of this table could
    // index past the end of all.
    ASSERT_EQ(std::size(kindCases), peloraRowInputTypesCount);
    const auto &all = allPeloraRowInputTypes();
    for (const KindCase &c : kindCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<int>(c.kind), c.ordinal);
        // allPeloraRowInputTypes() lists the kinds in ordinal order, so ImagePicker, ordinal 14,
        // sits at index 14.
        EXPECT_EQ(all[c.ordinal], c.kind);
        EXPECT_EQ(textValue(c.kind), QString::fromLatin1(c.text));
    }
}

TEST(PeloraRowInputTypes, TextToKindToTextRoundTrips)
{
    for (const KindCase &c : kindCases) {
        SCOPED_TRACE(c.text);
        // Each text must map back to exactly its kind, and that kind's text must be the same
        // string again.
        const std::optional<PeloraRowInputTypes> kind = peloraRowInputTypesFromText(QString::fromLatin1(c.text));
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(*kind, c.kind);
        EXPECT_EQ(textValue(*kind), QString::fromLatin1(c.text));
    }
}

TEST(PeloraRowInputTypes, OnlyTheExactTextGivesAKind)
{
    // The misses cover case, leading and trailing spaces, the empty string and near texts;
    // "Infinite Text" lacks the " View" of the real text.
    const char *misses[] = {"Sign in Google", "Picker ",      " Picker",      "picker", "PICKER", "",
                            "Text box",       "InfiniteText", "Infinite Text"};
    for (const char *text : misses) {
        SCOPED_TRACE(text);
        EXPECT_EQ(peloraRowInputTypesFromText(QString::fromLatin1(text)), std::nullopt);
    }
    // An absent kind is distinct from every kind.
    const std::optional<PeloraRowInputTypes> absent;
    for (PeloraRowInputTypes kind : allPeloraRowInputTypes())
        EXPECT_NE(absent, std::optional(kind));
}

TEST(PeloraRowInputTypes, KindsHashLikeTheirTexts)
{
    QSet<PeloraRowInputTypes> kinds;
    for (PeloraRowInputTypes kind : allPeloraRowInputTypes()) {
        // The same seed, 7, goes to both sides, so each kind must hash exactly as its text does.
        EXPECT_EQ(qHash(kind, 7), qHash(textValue(kind), 7));
        kinds.insert(kind);
    }
    // A set size equal to the count means no two kinds compare equal.
    EXPECT_EQ(kinds.size(), qsizetype(peloraRowInputTypesCount));
}

TEST(PeloraRowHeaderType, TextsAndMisses)
{
    EXPECT_EQ(textValue(PeloraRowHeaderType::OnlyTitle), "OnlyTitle");
    EXPECT_EQ(textValue(PeloraRowHeaderType::WithSubtitle), "WithSubtitle");
    EXPECT_EQ(peloraRowHeaderTypeFromText("OnlyTitle"), PeloraRowHeaderType::OnlyTitle);
    EXPECT_EQ(peloraRowHeaderTypeFromText("WithSubtitle"), PeloraRowHeaderType::WithSubtitle);
    // Header texts have no spaces, so both the spaced and the lower-case form miss.
    EXPECT_EQ(peloraRowHeaderTypeFromText("Only Title"), std::nullopt);
    EXPECT_EQ(peloraRowHeaderTypeFromText("onlytitle"), std::nullopt);
}

TEST(PeloraSwitchValues, OnlyYesAndNoInThatCase)
{
    // yes comes first at 0 and no second at 1.
    EXPECT_EQ(static_cast<int>(PeloraSwitchValues::yes), 0);
    EXPECT_EQ(static_cast<int>(PeloraSwitchValues::no), 1);
    EXPECT_EQ(textValue(PeloraSwitchValues::yes), "Yes");
    EXPECT_EQ(textValue(PeloraSwitchValues::no), "No");
    EXPECT_EQ(peloraSwitchValuesFromText("Yes"), PeloraSwitchValues::yes);
    EXPECT_EQ(peloraSwitchValuesFromText("No"), PeloraSwitchValues::no);
    // Only the capitalised "Yes" and "No" parse; lower case, upper case, a trailing space and
    // other spellings of truth all give nullopt.
    for (const char *text : {"yes", "no", "YES", "Yes ", "true", "1", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(peloraSwitchValuesFromText(QString::fromLatin1(text)), std::nullopt);
    }
}
