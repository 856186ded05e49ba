/*
 * Tests the row view model, which is built from an input kind plus an optional title, picker
 * options, images, placeholder and mandatory flag, and passes these on to a row header model and
 * an input model. The checks cover the defaults when only a kind is given, an explicitly absent
 * flag, given values reaching both parts, an empty title, and that header and input are shared
 * objects, so a write through one reference is seen through the model.
 */
#include "PeloraFormModel.h"
#include "PeloraFormRowHeaderModel.h"
#include "PeloraFormRowInputModel.h"

#include <gtest/gtest.h>

TEST(PeloraFormModel, AKindAloneGivesTheDefaults)
{
    // With only a kind, the title is derived from the kind ("Date Picker" here) and the header
    // takes fixed defaults.
    const PeloraFormModel row(PeloraRowInputTypes::DatePicker);

    EXPECT_EQ(row.title(), "Date Picker");
    const auto header = row.rowHeader();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->headerType(), PeloraRowHeaderType::OnlyTitle);
    EXPECT_EQ(header->title(), "Date Picker");
    // The default subtitle is a fixed placeholder string, not absent.
    EXPECT_EQ(header->subTitle(), "Test Subtitle");
    EXPECT_EQ(header->isMandatory(), "No");

    const auto input = row.inputType();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->formType(), PeloraRowInputTypes::DatePicker);
    EXPECT_EQ(input->isMandatory(), "No");
    // Every optional input field starts absent.
    EXPECT_EQ(input->pickerOptions(), std::nullopt);
    EXPECT_EQ(input->imageAttachments(), std::nullopt);
    EXPECT_EQ(input->rowplaceHolderLabel(), std::nullopt);
    EXPECT_EQ(input->checkedInValue(), std::nullopt);
    EXPECT_EQ(input->videoData(), std::nullopt);
    EXPECT_EQ(input->image(), std::nullopt);
    // Checks the concrete types behind the returned interfaces.
    EXPECT_TRUE(std::dynamic_pointer_cast<PeloraFormRowInputModel>(input));
    EXPECT_TRUE(std::dynamic_pointer_cast<PeloraFormRowHeaderModel>(header));
}

TEST(PeloraFormModel, AnExplicitlyAbsentFlagStaysAbsentOnTheInputOnly)
{
    // Picker options, images, placeholder and mandatory flag are all given as absent.
    const PeloraFormModel row(PeloraRowInputTypes::SimpleTextField, QStringLiteral("Name"), std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt);
    EXPECT_EQ(row.inputType()->isMandatory(), std::nullopt);
    // The header falls back to "No", while the input keeps the absence.
    EXPECT_EQ(row.rowHeader()->isMandatory(), "No");
}

TEST(PeloraFormModel, GivenValuesReachHeaderAndInput)
{
    // A small filled image, so the attachment can be compared by value.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const PeloraFormModel row(PeloraRowInputTypes::Picker, QStringLiteral("Colour"),
                              QStringList{QStringLiteral("Red"), QStringLiteral("Blue")}, QList<QImage>{picture},
                              QStringLiteral("Choose one"), QStringLiteral("Yes"));

    EXPECT_EQ(row.title(), "Colour");
    EXPECT_EQ(row.rowHeader()->title(), "Colour");
    EXPECT_EQ(row.rowHeader()->isMandatory(), "Yes");
    const auto input = row.inputType();
    EXPECT_EQ(input->formType(), PeloraRowInputTypes::Picker);
    EXPECT_EQ(input->pickerOptions(), (QStringList{"Red", "Blue"}));
    ASSERT_TRUE(input->imageAttachments());
    ASSERT_EQ(input->imageAttachments()->size(), 1);
    EXPECT_EQ(input->imageAttachments()->first(), picture);
    EXPECT_EQ(input->rowplaceHolderLabel(), "Choose one");
    EXPECT_EQ(input->isMandatory(), "Yes");
    EXPECT_EQ(input->videoData(), std::nullopt);
}

TEST(PeloraFormModel, AnEmptyTitleIsATitle)
{
    // An empty string is kept, not replaced by the kind's default title.
    const PeloraFormModel row(PeloraRowInputTypes::Switch, QStringLiteral(""));
    EXPECT_EQ(row.title(), "");
    EXPECT_EQ(row.rowHeader()->title(), "");
}

TEST(PeloraFormModel, HeaderAndInputAreSharedObjects)
{
    const auto row = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Stepper);
    // Used through the base interface, the way a control would hold it.
    const std::shared_ptr<PeloraRowTemplate> asRow = row;

    // What a control writes through its own reference, the view model reads.
    std::shared_ptr<PeloraRowInputTemplate> heldByControl = asRow->inputType();
    heldByControl->setCheckedInValue(QStringLiteral("3"));
    EXPECT_EQ(row->inputType()->checkedInValue(), "3");

    asRow->rowHeader()->setHeaderType(std::nullopt);
    EXPECT_EQ(row->rowHeader()->headerType(), std::nullopt);

    // Dropping the header from the model leaves the control's input reference alive and still
    // holding its value.
    asRow->setRowHeader(nullptr);
    EXPECT_FALSE(row->rowHeader());
    EXPECT_EQ(heldByControl->checkedInValue(), "3");
}

TEST(PeloraFormRowHeaderModel, StoresWhatItIsGiven)
{
    // Header model built directly, with an absent subtitle.
    const PeloraFormRowHeaderModel header(PeloraRowHeaderType::WithSubtitle, QStringLiteral("Title"), std::nullopt,
                                          QStringLiteral("Yes"));
    EXPECT_EQ(header.headerType(), PeloraRowHeaderType::WithSubtitle);
    EXPECT_EQ(header.title(), "Title");
    EXPECT_EQ(header.subTitle(), std::nullopt);
    EXPECT_EQ(header.isMandatory(), "Yes");
}
