/*
 * Tests the whole form. It checks the stacked layout of title, rows, buttons and spacer, and what
 * submit and save read from the rows into PDFModel lists. It also covers the mandatory checks with
 * their alerts, how control hooks reach the form's own hooks, and press timing through the
 * button's shrink. The fixture's show builds the form at 390 by 844, shows it and lays it out. It
 * then points submitAction, auxilarySubmitAction and showMandatoyAlert at the submitted, saved and
 * alerts members, so tests can count each call. press clicks and then advances the test clock 0.15
 * seconds, so the button's action has run when it returns.
 */
#include "PeloraForm.h"
#include "MainScheduler.h"
#include "PeloraButton.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowHeader.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormRowInputFactory.h"
#include "PeloraFormView.h"
#include "PeloraLabel.h"
#include "PeloraRowHeaderOnlyTitle.h"
#include "StandInControl.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

namespace {

// Builds a row whose mandatory flag goes to the model constructor; a value is set only when given,
// so by default the row's value stays absent.
std::shared_ptr<PeloraFormModel> row(PeloraRowInputTypes kind, const QString &title,
                                     std::optional<QString> isMandatory = QStringLiteral("No"),
                                     std::optional<QString> value = std::nullopt)
{
    auto model = std::make_shared<PeloraFormModel>(kind, title, std::nullopt, std::nullopt, std::nullopt, isMandatory);
    if (value)
        model->inputType()->setCheckedInValue(value);
    return model;
}

QImage picture(const QColor &color)
{
    // A 4 by 4 image of one color, enough for tests that check a row holds a picture and its first
    // pixel.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class PeloraFormTest : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        // Pending test-clock tasks are cleared before the real clock returns, so a press scheduled
        // in one test cannot run in a later one.
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }

    // Builds, shows and lays out the form as a screen would.
    std::unique_ptr<PeloraForm> show(PeloraForm::Rows rows, bool auxiliary = false)
    {
        auto form = std::make_unique<PeloraForm>(std::move(rows), auxiliary);
        form->resize(390, 844);
        form->show();
        settleUi();
        form->submitAction = [this](const std::optional<QList<PDFModel>> &models) { submitted.push_back(models); };
        form->auxilarySubmitAction = [this](const std::optional<QList<PDFModel>> &models) { saved.push_back(models); };
        form->showMandatoyAlert = [this] { ++alerts; };
        return form;
    }

    // A person's press: the action runs when the button's shrink ends.
    static void press(PeloraButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        MainScheduler::advance(0.15);
    }

    std::vector<std::optional<QList<PDFModel>>> submitted;
    std::vector<std::optional<QList<PDFModel>>> saved;
    int alerts = 0;
};

QString headerText(PeloraFormRow *formRow)
{
    // Returns an empty string when the header holds anything other than a title-only header.
    auto *onlyTitle = qobject_cast<PeloraRowHeaderOnlyTitle *>(formRow->rowHeaderView()->headerContent());
    return onlyTitle ? onlyTitle->rowTitle()->text() : QString();
}

} // namespace

TEST_F(PeloraFormTest, ShowsTitleThenOneHeaderAndControlPerRowInOrderThenTheButtons)
{
    StandInControls standIn;
    const PeloraForm::Rows rows{row(PeloraRowInputTypes::SimpleTextField, "Site"),
                                row(PeloraRowInputTypes::Switch, "Safe", "Yes"),
                                row(PeloraRowInputTypes::DatePicker, "Date")};
    auto form = show(rows, true);

    const QList<QWidget *> parts = form->peloraFormView()->arrangedSubviews();
    // Seven parts: the title, three rows, the Save button, the Submit button and the spacer, in
    // that order.
    ASSERT_EQ(parts.size(), 7);
    EXPECT_EQ(parts.at(0), form->titleLabel());
    EXPECT_EQ(form->titleLabel()->text(), "Pelora Form");
    EXPECT_EQ(parts.at(4), form->auxilarySubmitButton());
    EXPECT_EQ(parts.at(5), form->submitButton());
    EXPECT_EQ(parts.at(6)->objectName(), "formSpacer");

    const QList<PeloraFormRow *> shown = form->formRows();
    ASSERT_EQ(shown.size(), 3);
    // The header shows the mandatory mark only for "Safe", the one row built with "Yes".
    const QStringList titles{"Site", "Safe" + PeloraRowHeaderOnlyTitle::mandatoryMark(), "Date"};
    int lastBottom = form->titleLabel()->geometry().bottom();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PeloraFormRow *formRow = shown.at(i);
        EXPECT_EQ(parts.at(i + 1), formRow);
        EXPECT_EQ(formRow->objectName(), QStringLiteral("peloraFormRow:%1").arg(i));
        EXPECT_EQ(headerText(formRow), titles.at(i));
        // The control shares the row's own input model.
        QWidget *control = formRow->rowInputView()->control();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(formRow->rowInputView()->inputControl()->inputTemplate(), rows.at(i)->inputType());
        EXPECT_TRUE(control->isVisible());
        // Header above control, each row below the last.
        EXPECT_LT(formRow->rowHeaderView()->geometry().bottom(), formRow->rowInputView()->geometry().top());
        EXPECT_GT(formRow->geometry().top(), lastBottom);
        lastBottom = formRow->geometry().bottom();
    }
    EXPECT_GT(form->auxilarySubmitButton()->geometry().top(), lastBottom);
    EXPECT_LT(form->auxilarySubmitButton()->geometry().bottom(), form->submitButton()->geometry().top());
    EXPECT_EQ(form->submitButton()->height(), 44);
    EXPECT_EQ(form->auxilarySubmitButton()->height(), 44);
    // The content follows the view's width.
    EXPECT_EQ(form->peloraFormView()->width(), form->viewport()->width());
}

TEST_F(PeloraFormTest, TheAuxiliaryButtonExistsOnlyWithTheFlag)
{
    auto without = show({row(PeloraRowInputTypes::SimpleTextField, "Site")});
    EXPECT_EQ(without->findChild<PeloraButton *>("auxilarySubmitButton"), nullptr);
    // Without the flag the Submit button is the form's only button.
    EXPECT_EQ(without->findChildren<PeloraButton *>().size(), 1);

    auto with = show({row(PeloraRowInputTypes::SimpleTextField, "Site")}, true);
    auto *save = with->findChild<PeloraButton *>("auxilarySubmitButton");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isVisible());
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(with->submitButton()->text(), "Submit");
}

TEST_F(PeloraFormTest, ButtonTitlesFollowTheirFieldsAtOnce)
{
    auto form = show({}, true);
    form->setSubmitButtonTitle(QStringLiteral("Export PDF"));
    form->setAuxilarySubmitButtonTitle(QStringLiteral("Keep"));
    // The title setters reach the button at once, accessible name included.
    EXPECT_EQ(form->submitButton()->text(), "Export PDF");
    EXPECT_EQ(form->submitButton()->accessibleName(), "Export PDF");
    EXPECT_EQ(form->auxilarySubmitButton()->text(), "Keep");
}

TEST_F(PeloraFormTest, AnEmptyFormSubmitsAnAbsentListFirstAndAnEmptyOneAfterValues)
{
    auto empty = show({});
    press(empty->submitButton());
    ASSERT_EQ(submitted.size(), 1u);
    // A form with no rows hands submit an absent list.
    EXPECT_FALSE(submitted.at(0).has_value());
    submitted.clear();

    const auto site = row(PeloraRowInputTypes::SimpleTextField, "Site", "No", "Dock 4");
    auto form = show({site});
    press(form->submitButton());
    site->inputType()->setCheckedInValue(std::nullopt);
    press(form->submitButton());
    ASSERT_EQ(submitted.size(), 2u);
    ASSERT_TRUE(submitted.at(0).has_value());
    EXPECT_EQ(submitted.at(0)->size(), 1);
    // Once a value has been read, a later submit with nothing to read passes an empty list, not an
    // absent one, and the form's stored model list stays present.
    ASSERT_TRUE(submitted.at(1).has_value()); // emptied, not absent
    EXPECT_TRUE(submitted.at(1)->isEmpty());
    EXPECT_TRUE(form->peloraPDFModel().has_value());
}

TEST_F(PeloraFormTest, SubmitReadsEveryRowThatHoldsSomethingInRowOrder)
{
    const auto text = row(PeloraRowInputTypes::SimpleTextField, "Site", "No", "Dock 4");
    const auto untouched = row(PeloraRowInputTypes::NumericTextField, "Crates");
    const auto emptied = row(PeloraRowInputTypes::InfiniteText, "Notes", "No", "");
    const auto photo = row(PeloraRowInputTypes::ImagePicker, "Photo");
    photo->inputType()->setImageAttachments(QList<QImage>{picture(Qt::red)});
    const auto signature = row(PeloraRowInputTypes::Signature, "Signed");
    signature->inputType()->setImage(picture(Qt::blue));
    const auto video = row(PeloraRowInputTypes::VideoPicker, "Clip", "No", "Video attached");
    video->inputType()->setVideoData(QStringLiteral("AAAA"));
    auto noHeader = row(PeloraRowInputTypes::SimpleTextField, "Hidden", "No", "kept");
    noHeader->setRowHeader(nullptr);
    auto noInput = row(PeloraRowInputTypes::SimpleTextField, "Gone");
    noInput->setInputType(nullptr);

    // Eight rows go in; "Crates" (no value) and "Gone" (no input) are skipped, so six models come
    // out in row order.
    auto form = show({text, untouched, emptied, photo, signature, video, noHeader, noInput});
    press(form->submitButton());
    ASSERT_EQ(submitted.size(), 1u);
    ASSERT_TRUE(submitted.at(0).has_value());
    const QList<PDFModel> &models = *submitted.at(0);
    ASSERT_EQ(models.size(), 6);

    EXPECT_EQ(models.at(0).title, "Site");
    EXPECT_EQ(models.at(0).body, "Dock 4");
    EXPECT_FALSE(models.at(0).image.has_value());
    EXPECT_FALSE(models.at(0).video.has_value());
    EXPECT_FALSE(models.at(0).imageAssets.has_value());

    EXPECT_EQ(models.at(1).title, "Notes"); // empty text counts as present
    EXPECT_EQ(models.at(1).body, "");

    EXPECT_EQ(models.at(2).title, "Photo"); // pictures only
    EXPECT_EQ(models.at(2).body, "");
    ASSERT_TRUE(models.at(2).imageAssets.has_value());
    // The photo row is read for its attached images even with no text value, and its body is an
    // empty string.
    EXPECT_EQ(models.at(2).imageAssets->size(), 1);

    EXPECT_EQ(models.at(3).title, "Signed");
    ASSERT_TRUE(models.at(3).image.has_value());
    EXPECT_EQ(models.at(3).image->pixelColor(0, 0), QColor(Qt::blue));

    EXPECT_EQ(models.at(4).body, "Video attached");
    EXPECT_EQ(models.at(4).video, "AAAA");

    // A row whose header was removed is still read, with an empty title.
    EXPECT_EQ(models.at(5).title, ""); // no header: empty title
    EXPECT_EQ(models.at(5).body, "kept");
}

TEST_F(PeloraFormTest, TheTitleNeverCarriesTheMandatoryMark)
{
    auto form = show({row(PeloraRowInputTypes::SimpleTextField, "Site", "Yes", "Dock 4")});
    press(form->submitButton());
    ASSERT_TRUE(submitted.at(0).has_value());
    // The header of a mandatory row shows the mark, but the submitted title is the bare title.
    EXPECT_EQ(submitted.at(0)->at(0).title, "Site");
}

TEST_F(PeloraFormTest, EmptyMandatoryRowsRaiseOneAlertAndSubmitNothing)
{
    const auto absent = row(PeloraRowInputTypes::SimpleTextField, "Site", "Yes");
    const auto empty = row(PeloraRowInputTypes::NumericTextField, "Crates", "Yes", "");
    const auto pictureOnly = row(PeloraRowInputTypes::ImagePicker, "Photo", "Yes");
    pictureOnly->inputType()->setImage(picture(Qt::red));
    auto form = show({absent, empty, pictureOnly}, true);

    press(form->submitButton());
    // All three rows fail, yet each press gives only one alert and calls no action, for Save as
    // well as Submit.
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(submitted.empty());
    press(form->auxilarySubmitButton());
    EXPECT_EQ(alerts, 2);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(form->hasMissingMandatoryRows());
    // hasMissingMandatoryRows also raises the alert, so calling it counts as a third check.
    EXPECT_EQ(alerts, 3);

    // A single space is a value; the picture alone still is not.
    absent->inputType()->setCheckedInValue(QStringLiteral(" "));
    empty->inputType()->setCheckedInValue(QStringLiteral("12"));
    press(form->submitButton());
    // Text values now fill the first two rows, but the picture row still has no value, so submit
    // is refused again.
    EXPECT_EQ(alerts, 4);
    pictureOnly->inputType()->setCheckedInValue(QStringLiteral("Image added"));
    press(form->submitButton());
    EXPECT_EQ(alerts, 4);
    ASSERT_EQ(submitted.size(), 1u);
    // The single space is submitted as it is, untrimmed.
    EXPECT_EQ(submitted.at(0)->at(0).body, " ");
}

TEST_F(PeloraFormTest, OnlyTheInputsExactYesMakesARowMandatory)
{
    struct Case {
        std::optional<QString> inputFlag;
        std::optional<QString> headerFlag;
        bool mandatory;
    };
    const Case cases[] = {
        {"Yes", "No", true},    {"yes", "Yes", false}, {"YES", "Yes", false},
        {"Yes ", "Yes", false}, {"No", "Yes", false},  {std::nullopt, "Yes", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inputFlag.value_or("<absent>").toStdString());
        auto model = row(PeloraRowInputTypes::SimpleTextField, "Site");
        model->inputType()->setIsMandatory(c.inputFlag);
        model->rowHeader()->setIsMandatory(c.headerFlag);
        alerts = 0;
        submitted.clear();
        auto form = show({model});
        press(form->submitButton());
        EXPECT_EQ(alerts, c.mandatory ? 1 : 0);
        EXPECT_EQ(submitted.size(), c.mandatory ? 0u : 1u);
    }
}

TEST_F(PeloraFormTest, KindsThatCannotHoldAValueNeverBlockTheForm)
{
    // An imported template may mark any row mandatory.
    for (PeloraRowInputTypes kind : {PeloraRowInputTypes::MasterDetail, PeloraRowInputTypes::MasterDetailSimple,
                                     PeloraRowInputTypes::GoogleSignIn}) {
        SCOPED_TRACE(textValue(kind).toStdString());
        alerts = 0;
        submitted.clear();
        auto form = show({row(kind, "Settings", "Yes"), row(PeloraRowInputTypes::SimpleTextField, "Site", "No", "x")});
        press(form->submitButton());
        EXPECT_EQ(alerts, 0);
        ASSERT_EQ(submitted.size(), 1u);
        // Two rows go in and one model comes out, because the row that cannot hold a value is
        // skipped both in the check and in the read.
        EXPECT_EQ(submitted.at(0)->size(), 1); // the valueless row is not read
    }
}

TEST_F(PeloraFormTest, AMandatorySignatureIsFilledByItsDrawing)
{
    const auto signature = row(PeloraRowInputTypes::Signature, "Signed", "Yes");
    auto form = show({signature});
    press(form->submitButton());
    EXPECT_EQ(alerts, 1);
    signature->inputType()->setImage(QImage()); // nothing drawn
    press(form->submitButton());
    // A null QImage counts as nothing drawn, just like no image at all.
    EXPECT_EQ(alerts, 2);
    signature->inputType()->setImage(picture(Qt::black));
    press(form->submitButton());
    EXPECT_EQ(alerts, 2);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted.at(0)->at(0).title, "Signed");
    EXPECT_TRUE(submitted.at(0)->at(0).image.has_value());
}

TEST_F(PeloraFormTest, ARowWithoutInputIsNeitherCheckedNorRead)
{
    auto model = row(PeloraRowInputTypes::SimpleTextField, "Gone", "Yes");
    model->setInputType(nullptr);
    auto form = show({model}, true);
    press(form->auxilarySubmitButton());
    EXPECT_EQ(alerts, 0);
    ASSERT_EQ(saved.size(), 1u);
    // With its only row lacking an input, Save receives an absent list, and neither an alert nor
    // the Submit action follows.
    EXPECT_FALSE(saved.at(0).has_value());
    EXPECT_TRUE(submitted.empty());
}

TEST_F(PeloraFormTest, ReplacingTheRowsChangesWhatSubmitReadsButNotWhatIsShown)
{
    auto form = show({row(PeloraRowInputTypes::SimpleTextField, "Site", "No", "a")});
    form->setPeloraRows({row(PeloraRowInputTypes::SimpleTextField, "Other", "No", "b"),
                         row(PeloraRowInputTypes::SimpleTextField, "More", "No", "c")});
    // setPeloraRows replaces only what submit reads: the one row built at show stays on screen
    // while two models are submitted.
    EXPECT_EQ(form->formRows().size(), 1);
    press(form->submitButton());
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted.at(0)->size(), 2);
}

TEST_F(PeloraFormTest, ControlsReportTapsAndPicturesThroughTheForm)
{
    StandInControls standIn({PeloraRowInputTypes::Location, PeloraRowInputTypes::ARMeasuring});
    // The form hands its hooks to every control; stand-ins fire them here
    // (the master-detail line and the image row are tested with their own
    // controls).
    auto form = show({row(PeloraRowInputTypes::Location, "Stamps"), row(PeloraRowInputTypes::ARMeasuring, "Photo")});
    auto *detail = dynamic_cast<StandInControl *>(form->formRows().at(0)->rowInputView()->control());
    auto *image = dynamic_cast<StandInControl *>(form->formRows().at(1)->rowInputView()->control());
    ASSERT_TRUE(detail && image);
    // The form gives both controls its hook functions; the test calls them as a control would.
    ASSERT_TRUE(detail->navigationCallBack && image->imageSelected);

    // Nobody listening: nothing happens.
    detail->navigationCallBack(QStringLiteral("Stamps"));
    image->imageSelected();

    QStringList opened;
    int pictures = 0;
    form->navigationCallBack = [&](const QString &title) { opened << title; };
    form->imageSelected = [&] { ++pictures; };
    detail->navigationCallBack(QStringLiteral("Stamps"));
    // Only present titles reach the form's navigationCallBack, so opened ends up with a single
    // "Stamps".
    detail->navigationCallBack(std::nullopt); // an absent title is not forwarded
    image->imageSelected();
    EXPECT_EQ(opened, QStringList{"Stamps"});
    EXPECT_EQ(pictures, 1);

    // The hooks hold the form weakly.
    auto navigate = detail->navigationCallBack;
    auto picked = image->imageSelected;
    // After the form is destroyed, the copied hooks still run but reach nothing, so opened keeps
    // its single entry.
    form.reset();
    navigate(QStringLiteral("Stamps"));
    picked();
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(PeloraFormTest, APressDuringTheShrinkStillSubmitsOncePerPress)
{
    auto form = show({row(PeloraRowInputTypes::SimpleTextField, "Site", "No", "a")});
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    MainScheduler::advance(0.05);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    MainScheduler::advance(1.0);
    // A second click 0.05 seconds into the shrink still makes its own submit: two presses, two
    // calls.
    EXPECT_EQ(submitted.size(), 2u);
}

TEST_F(PeloraFormTest, AFormClosedDuringThePressRunsNothing)
{
    auto form = show({row(PeloraRowInputTypes::SimpleTextField, "Site", "No", "a")});
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    form.reset();
    MainScheduler::advance(1.0);
    // The press's timed action finds the form gone and runs nothing.
    EXPECT_TRUE(submitted.empty());
}

TEST_F(PeloraFormTest, ScrollingALongFormNeverRebuildsItsRows)
{
    PeloraForm::Rows rows;
    for (int i = 0; i < 300; ++i)
        rows.append(row(allPeloraRowInputTypes().at(i % peloraRowInputTypesCount), QStringLiteral("Field %1").arg(i)));
    auto form = show(rows);
    const QList<PeloraFormRow *> before = form->formRows();
    ASSERT_EQ(before.size(), 300);
    int destroyed = 0;
    QObject counting; // goes first, so the form's own end is not counted
    for (PeloraFormRow *r : before)
        QObject::connect(r, &QObject::destroyed, &counting, [&destroyed] { ++destroyed; });

    QScrollBar *bar = form->verticalScrollBar();
    // A scroll range of more than ten screens shows all 300 rows were laid out up front, not only
    // those in view.
    ASSERT_GT(bar->maximum(), 10 * 844); // the whole form is laid out once
    for (int y = 0; y <= bar->maximum(); y += bar->pageStep()) {
        bar->setValue(y);
        // Repainting at each page step gives the form a chance to rebuild rows while scrolling;
        // none may be destroyed or replaced.
        form->viewport()->repaint();
    }
    bar->setValue(bar->maximum());
    settleUi();
    EXPECT_EQ(form->findChildren<PeloraFormRow *>().size(), before.size());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(form->formRows(), before);
    // The last row is in view at the bottom.
    const QRect last = before.last()->geometry().translated(0, -bar->value());
    EXPECT_TRUE(form->viewport()->rect().intersects(last));
}

TEST_F(PeloraFormTest, TabReachesSubmitWhichShowsItsFocusAndSpacePressesIt)
{
    auto form = show({row(PeloraRowInputTypes::SimpleTextField, "Site", "No", "a")}, true);
    form->activateWindow();
    settleUi();
    ASSERT_TRUE(form->isActiveWindow());
    PeloraButton *submit = form->submitButton();
    // Three pixels down, in the middle of the width, is where the focus ring is drawn and the
    // title text is not, so this pixel changes only with focus.
    const QPoint ring(submit->width() / 2, 3); // where the ring runs, above the title
    const QColor plain = submit->grab().toImage().pixelColor(ring);

    form->auxilarySubmitButton()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->auxilarySubmitButton(), Qt::Key_Tab);
    ASSERT_TRUE(submit->hasFocus());
    // Tab from Save moves focus to Submit, whose ring makes that pixel lighter than in the
    // unfocused picture.
    EXPECT_GT(submit->grab().toImage().pixelColor(ring).lightness(), plain.lightness());

    QTest::keyClick(submit, Qt::Key_Space);
    MainScheduler::advance(0.15);
    ASSERT_EQ(submitted.size(), 1u);
    // Space presses the focused button just as a click does: after the shrink, Submit runs with
    // the row's value and Save does not.
    EXPECT_EQ(submitted.at(0)->at(0).body, "a");
    EXPECT_TRUE(saved.empty());
}
