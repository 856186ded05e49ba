/*
 * Checks which row input kinds the factory turns into a control, and how a row uses what it gets.
 * The helper input builds a row input model from an optional kind and an optional option list.
 * Each test passes such a model to PeloraFormRowInputFactory::make, or to a PeloraFormRowInput
 * row, and checks the result. The factory gives null for a missing model or kind, for Slider and
 * PasswordTextField, and for pickers without options; otherwise it gives a control whose
 * inputTemplate is that same model. Row tests also check control, inputControl and
 * arrangedSubviews, including the GoogleSignIn row and a made control that is not a widget.
 */
#include "PeloraFormModel.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormRowInputFactory.h"
#include "PeloraFormRowInputModel.h"
#include "PeloraGoogleSignIn.h"
#include "StandInControl.h"

#include <gtest/gtest.h>

namespace {

// Returns the model as a shared_ptr to the base template type, which is how both the factory and
// PeloraFormRowInput take it; options stays nullopt unless given, and the picker test tells that
// apart from an empty list.
std::shared_ptr<PeloraRowInputTemplate> input(std::optional<PeloraRowInputTypes> kind,
                                              std::optional<QStringList> options = std::nullopt)
{
    return std::make_shared<PeloraFormRowInputModel>(kind, options);
}

} // namespace

TEST(InputFactory, NoModelOrNoKindGivesNothing)
{
    StandInControls standIn;
    EXPECT_EQ(PeloraFormRowInputFactory().make(nullptr), nullptr);
    // A model whose kind is nullopt is treated like no model at all.
    EXPECT_EQ(PeloraFormRowInputFactory().make(input(std::nullopt)), nullptr);
}

TEST(InputFactory, SliderAndPasswordNeverGetAControl)
{
    StandInControls standIn;
    // Streaming the kind's text into the failure message shows which of the two kinds failed.
    for (PeloraRowInputTypes kind : {PeloraRowInputTypes::Slider, PeloraRowInputTypes::PasswordTextField})
        EXPECT_EQ(PeloraFormRowInputFactory().make(input(kind)), nullptr) << textValue(kind).toStdString();
}

TEST(InputFactory, APickerNeedsOptionsButAnEmptyListCounts)
{
    StandInControls standIn;
    for (PeloraRowInputTypes kind : {PeloraRowInputTypes::Picker, PeloraRowInputTypes::MultiPicker}) {
        SCOPED_TRACE(textValue(kind).toStdString());
        // Without an option list a picker gets no control; an empty QStringList is still a list,
        // so the next line does get one.
        EXPECT_EQ(PeloraFormRowInputFactory().make(input(kind)), nullptr);
        EXPECT_NE(PeloraFormRowInputFactory().make(input(kind, QStringList())), nullptr);
        EXPECT_NE(PeloraFormRowInputFactory().make(input(kind, QStringList{"A", "B"})), nullptr);
    }
}

TEST(InputFactory, TheControlEditsTheRowsOwnModel)
{
    StandInControls standIn;
    for (PeloraRowInputTypes kind : allPeloraRowInputTypes()) {
        // The sign-in row edits no model (below).
        if (kind == PeloraRowInputTypes::Slider || kind == PeloraRowInputTypes::PasswordTextField ||
            kind == PeloraRowInputTypes::GoogleSignIn)
            continue;
        SCOPED_TRACE(textValue(kind).toStdString());
        // Every kind gets a one-item option list, so the picker kinds also yield a control.
        const auto model = input(kind, QStringList{"A"});
        const std::unique_ptr<PeloraInputUI> control = PeloraFormRowInputFactory().make(model);
        ASSERT_NE(control, nullptr);
        // This compares the shared pointer itself: the control must hold the very model it was
        // made from, not a copy.
        EXPECT_EQ(control->inputTemplate(), model);
    }
}

TEST(InputFactory, TheGoogleSignInRowGetsTheSignInButtonAndWritesNothing)
{
    const auto model = input(PeloraRowInputTypes::GoogleSignIn);
    // A value stored before the row is built must survive it, since the sign-in row writes nothing
    // into its model.
    model->setCheckedInValue(QStringLiteral("kept"));
    PeloraFormRowInput row(model);
    auto *signIn = qobject_cast<PeloraGoogleSignIn *>(row.control());
    ASSERT_NE(signIn, nullptr);
    // The sign-in control's input interface carries no template, which is why the previous test
    // skips this kind.
    EXPECT_EQ(row.inputControl()->inputTemplate(), nullptr);
    EXPECT_EQ(model->checkedInValue(), "kept");
}

TEST(InputFactory, ARowWithoutControlKeepsAnEmptyInputPart)
{
    // No stand-in: kinds whose control has not landed give nothing yet.
    PeloraFormRowInput withoutControl(input(PeloraRowInputTypes::Slider));
    // With no control, arrangedSubviews stays empty instead of holding a null widget.
    EXPECT_EQ(withoutControl.control(), nullptr);
    EXPECT_TRUE(withoutControl.arrangedSubviews().isEmpty());

    StandInControls standIn;
    const auto model = input(PeloraRowInputTypes::SimpleTextField);
    PeloraFormRowInput withControl(model);
    ASSERT_NE(withControl.control(), nullptr);
    // When a control exists, it is the input part's one and only arranged widget.
    EXPECT_EQ(withControl.arrangedSubviews(), QList<QWidget *>{withControl.control()});
    EXPECT_EQ(withControl.inputControl()->inputTemplate(), model);
}

TEST(InputFactory, AControlThatIsNoViewIsNotShown)
{
    // An input interface that is not a QWidget, so the row has nothing it can show.
    struct NotAView : PeloraInputUI {};
    // From here on, ScanBarcode rows get a NotAView whatever their model holds.
    PeloraFormRowInputFactory::ScopedStandIn standIn(
        [](const std::shared_ptr<PeloraRowInputTemplate> &) { return std::make_unique<NotAView>(); },
        {PeloraRowInputTypes::ScanBarcode});
    PeloraFormRowInput row(input(PeloraRowInputTypes::ScanBarcode));
    EXPECT_EQ(row.control(), nullptr);
    // The row drops the input interface as well, not only the widget.
    EXPECT_EQ(row.inputControl(), nullptr);
    EXPECT_TRUE(row.arrangedSubviews().isEmpty());
}
