/*
 * Tests the selectedValue callback of PeloraFormRowInputModel: it fires on each write of the
 * checked-in value, but only while the kind is Picker or MultiPicker. A Recorder collects every
 * call, so tests compare the exact sequence of reported values. The cases cover repeats and absent
 * values, in-place edits through modifyCheckedInValue, changes that do not touch the value, a kind
 * changed later, and a callback that rewrites the value or clears itself while running.
 */
#include "PeloraFormRowInputModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every call of selectedValue.
struct Recorder {
    // Each reported value in call order, absent values included.
    std::vector<std::optional<QString>> calls;
    PeloraFormRowInputModel::SelectedValue callback()
    {
        // Captures this, so the Recorder must still exist whenever the input calls the callback.
        return [this](const std::optional<QString> &value) { calls.push_back(value); };
    }
};

} // namespace

TEST(PeloraFormRowInputModel, OnlyPickerKindsReportWrittenValues)
{
    // Starts with no kind, then adds every kind, so the absent case is tested too.
    std::vector<std::optional<PeloraRowInputTypes>> kinds{std::nullopt};
    for (PeloraRowInputTypes kind : allPeloraRowInputTypes())
        kinds.emplace_back(kind);

    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind ? textValue(*kind).toStdString() : std::string("no kind"));
        PeloraFormRowInputModel input(kind);
        Recorder recorder;
        input.setSelectedValue(recorder.callback());
        input.setCheckedInValue(QStringLiteral("Red"));

        // Only the two picker kinds report, but the value is stored for every kind.
        const bool picker = kind == PeloraRowInputTypes::Picker || kind == PeloraRowInputTypes::MultiPicker;
        EXPECT_EQ(recorder.calls.size(), picker ? 1u : 0u);
        EXPECT_EQ(input.checkedInValue(), "Red");
    }
}

TEST(PeloraFormRowInputModel, EveryWriteReportsAlsoRepeatsAndAbsentValues)
{
    PeloraFormRowInputModel input(PeloraRowInputTypes::MultiPicker);
    Recorder recorder;
    input.setSelectedValue(recorder.callback());

    // No deduplication: the repeated Red, the absent value and the empty string are each reported.
    input.setCheckedInValue(QStringLiteral("Red"));
    input.setCheckedInValue(QStringLiteral("Red"));
    input.setCheckedInValue(std::nullopt);
    input.setCheckedInValue(QStringLiteral(""));

    const std::vector<std::optional<QString>> expected{QStringLiteral("Red"), QStringLiteral("Red"), std::nullopt,
                                                       QStringLiteral("")};
    EXPECT_EQ(recorder.calls, expected);
}

TEST(PeloraFormRowInputModel, ChangingTheValueInPlaceCountsAsAWrite)
{
    PeloraFormRowInputModel input(PeloraRowInputTypes::Picker);
    // Written before the callback exists, so this write is not recorded.
    input.setCheckedInValue(QStringLiteral("Red"));
    Recorder recorder;
    input.setSelectedValue(recorder.callback());

    PeloraRowInputTemplate &asTemplate = input;
    // An in-place edit through the base interface counts as one write and is reported with the
    // edited value.
    asTemplate.modifyCheckedInValue([](std::optional<QString> &value) { value->append(QStringLiteral(",Blue")); });

    EXPECT_EQ(input.checkedInValue(), "Red,Blue");
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls.front(), "Red,Blue");
}

TEST(PeloraFormRowInputModel, NoReportWithoutAWriteOfTheValue)
{
    // Built with a value-bearing kind, then given a callback and a new kind:
    // none of that is a write of the value.
    PeloraFormRowInputModel input(PeloraRowInputTypes::Picker, QStringList{"A"}, std::nullopt, QStringLiteral("Pick"),
                                  QStringLiteral("Yes"), std::nullopt);
    Recorder recorder;
    input.setSelectedValue(recorder.callback());
    // Changing the kind or the options reports nothing, even with the callback set.
    input.setFormType(PeloraRowInputTypes::MultiPicker);
    input.setPickerOptions(QStringList{"A", "B"});
    EXPECT_TRUE(recorder.calls.empty());
    // Options given at construction do not set a checked-in value.
    EXPECT_EQ(input.checkedInValue(), std::nullopt);
    EXPECT_EQ(input.image(), std::nullopt);

    // A kind changed to a picker later reports from then on.
    PeloraFormRowInputModel text(PeloraRowInputTypes::SimpleTextField);
    text.setSelectedValue(recorder.callback());
    // Written while still a text field, so not reported; after the kind becomes a picker, the next
    // write is.
    text.setCheckedInValue(QStringLiteral("x"));
    text.setFormType(PeloraRowInputTypes::Picker);
    text.setCheckedInValue(QStringLiteral("y"));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls.front(), "y");
}

TEST(PeloraFormRowInputModel, TheReportedValueStaysWhatWasWrittenWhileTheCallbackRuns)
{
    PeloraFormRowInputModel input(PeloraRowInputTypes::Picker);
    std::optional<QString> seenAfterRewrite;
    input.setSelectedValue([&](const std::optional<QString> &value) {
        // The callback writes the value again (as a text row now, so it reports nothing).
        input.setFormType(PeloraRowInputTypes::SimpleTextField);
        input.setCheckedInValue(QStringLiteral("rewritten"));
        // Read after the nested rewrite, the callback's argument still holds the written "chosen".
        seenAfterRewrite = value;
    });
    input.setCheckedInValue(QStringLiteral("chosen"));
    EXPECT_EQ(seenAfterRewrite, QStringLiteral("chosen"));
    // The nested write is what stays stored.
    EXPECT_EQ(input.checkedInValue(), QStringLiteral("rewritten"));
}

TEST(PeloraFormRowInputModel, ACallbackMayClearItself)
{
    PeloraFormRowInputModel input(PeloraRowInputTypes::Picker);
    int calls = 0;
    input.setSelectedValue([&](const std::optional<QString> &) {
        ++calls;
        // Clearing the callback from inside its own call is allowed; later writes find no
        // callback.
        input.setSelectedValue(nullptr);
    });
    input.setCheckedInValue(QStringLiteral("a"));
    input.setCheckedInValue(QStringLiteral("b"));
    // Only the first write reached the callback.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(input.selectedValue());
}
