// The form screen driven as a person uses it: a new form of a template,
// filling, Save, reopening, Export PDF, the mandatory check, failed saves.
#include "AdTestSupport.h"
#include "AdProvider.h"
#include "FakeAdProvider.h"
#include "FormScreenTestSupport.h"
#include "ImageAssets.h"
#include "ImageScaling.h"
#include "PeloraFormRowHeader.h"
#include "PeloraRowHeaderOnlyTitle.h"
#include "RateApp.h"
#include "UiAppearance.h"

using namespace formscreen;

namespace {

// Reads the label in the row's header only when that header is title-only; otherwise, or for a
// null row, it gives an empty string. The mandatory row's text carries the mandatory mark after
// its title.
QString shownRowTitle(PeloraFormRow *row)
{
    auto *header = row ? dynamic_cast<PeloraRowHeaderOnlyTitle *>(row->rowHeaderView()->headerContent()) : nullptr;
    return header ? header->rowTitle()->text() : QString();
}

// Titles from the screen's row models rather than the widgets, with a missing title as an empty
// string; set beside the shown titles it checks that both agree.
QStringList modelTitles(const PeloraFormViewController *screen)
{
    QStringList titles;
    for (const auto &row : screen->templates())
        titles.append(row->rowHeader()->title().value_or(QString()));
    return titles;
}

// nullopt models give an empty list, so this cannot tell no models from empty ones; the row-less
// test checks models directly.
QList<std::pair<QString, QString>> pdfRows(const std::optional<QList<PDFModel>> &models)
{
    QList<std::pair<QString, QString>> rows;
    for (const PDFModel &model : models.value_or(QList<PDFModel>()))
        rows.append({model.title, model.body});
    return rows;
}

} // namespace

TEST_F(FormScreenTest, ANewFormOfATemplateShowsItsRowsUnderItsName)
{
    importFixtureTemplate();
    struct Case {
        std::optional<QString> templateName;
        QString formTitle;
        QStringList rows;
    };
    // Fixture template: four rows under its name. No template: the default title and no rows. A
    // name that was never imported: shown as the title, still without rows.
    const Case cases[] = {
        {kTemplate, kTemplate, {"Inspector", "Shift", "Weather", "Arrival"}},
        {std::nullopt, "Pelora Form", {}},          // no template: no rows
        {QStringLiteral("Unknown"), "Unknown", {}}, // a template without rows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formTitle.toStdString());
        PeloraFormViewController *screen = open(c.templateName);
        EXPECT_EQ(navigation->topViewController(), screen);
        // The screen's title is "Create Form" in every case; only the form's own title follows the
        // template.
        EXPECT_EQ(screen->title(), "Create Form");
        EXPECT_FALSE(navigation->isNavigationBarHidden());

        // One bar item: the export button, drawn.
        EXPECT_EQ(screen->navigationItem().rightItems.size(), 1);
        QToolButton *export_ = barButton(navigation, "exportFormButton");
        ASSERT_NE(export_, nullptr);
        EXPECT_FALSE(export_->icon().isNull());

        PeloraForm *form = screen->form();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->titleLabel()->text(), c.formTitle);
        EXPECT_EQ(form->geometry(), screen->rect()); // edge to edge
        EXPECT_EQ(modelTitles(screen), c.rows);
        ASSERT_EQ(form->formRows().size(), c.rows.size());
        // startsWith, because the Shift row's shown title also carries the mandatory mark.
        for (int i = 0; i < c.rows.size(); ++i)
            EXPECT_TRUE(shownRowTitle(formRow(screen, i)).startsWith(c.rows[i])) << i;
        EXPECT_EQ(form->submitButton()->titleText(), "Export PDF");
        EXPECT_FALSE(form->submitButton()->icon().isNull());
        EXPECT_EQ(form->auxilarySubmitButton()->titleText(), "Save");
        // Both buttons show even when the form has no rows.
        EXPECT_TRUE(form->auxilarySubmitButton()->isVisible());
        EXPECT_TRUE(form->submitButton()->isVisible());
        // Popped so the next case starts again from the root screen alone.
        navigation->popViewController();
        settleUi();
    }
}

TEST_F(FormScreenTest, SaveStoresTheFilledFormAndLeavesOnTheNextTurn)
{
    importFixtureTemplate();
    PeloraFormViewController *screen = open(kTemplate);
    type(textField(screen, 0), "Ada Lovelace");
    pick(picker(screen, 1), "Night");
    pick(picker(screen, 2), "Rain");

    // What the button runs once it has shrunk: the screen must still be
    // there when the save has returned.
    screen->form()->auxilarySubmit();
    // The store happens inside auxilarySubmit itself, before any clock advance.
    const QList<PeloraFormEntity> forms = storedForms();
    ASSERT_EQ(forms.size(), 1);
    // The id begins with the template name and an underscore.
    EXPECT_TRUE(forms[0].formId->startsWith("Site visit_"));
    EXPECT_EQ(forms[0].template_, kTemplate);
    const auto values = storedValues(forms[0]);
    EXPECT_EQ(values.value("Shift"), "Night");
    EXPECT_EQ(values.value("Weather"), "Rain");
    EXPECT_EQ(values.value("Inspector"), "Ada Lovelace");
    EXPECT_EQ(values.value("Arrival"), std::nullopt);
    // size() matters: value() on a missing title would also give nullopt, so four entries show
    // Arrival is stored and merely empty.
    EXPECT_EQ(values.size(), 4);

    // Still there during this turn; gone on the next.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(delegate->calls.isEmpty());
    // advance(0) runs what is due now, which is where the screen leaves and the tab hears
    // formScreenClosed, once.
    MainScheduler::advance(0);
    settleUi();
    EXPECT_EQ(stack().size(), 1);
    EXPECT_EQ(delegate->names(), QStringList{"formScreenClosed"});
    EXPECT_EQ(delegate->calls[0].coordinator, coordinator);

    // The button itself, as a person presses it.
    PeloraFormViewController *second = open(kTemplate);
    pick(picker(second, 1), "Day");
    // Only Shift, the mandatory row, is filled. The 0.15 s advance inside pressFormButton also
    // reaches the next-turn leave, so no advance(0) is needed before the checks.
    pressFormButton(second->form()->auxilarySubmitButton());
    EXPECT_EQ(storedForms().size(), 2);
    EXPECT_EQ(stack().size(), 1);
}

TEST_F(FormScreenTest, AReopenedFormShowsItsValuesAndKeepsItsIdWhenSavedAgain)
{
    importFixtureTemplate();
    PeloraFormViewController *first = open(kTemplate);
    type(textField(first, 0), "Ada");
    pick(picker(first, 1), "Night");
    pick(picker(first, 2), "Snow");
    pressFormButton(first->form()->auxilarySubmitButton());
    // Lets the first screen leave, so the reopened one is pushed onto the root alone.
    MainScheduler::advance(0);
    settleUi();
    ASSERT_EQ(storedForms().size(), 1);
    const QString formId = *storedForms()[0].formId;
    const std::optional<QString> formName = storedForms()[0].formName;

    // No template given: only the id, from which the screen must find both the template and the
    // values.
    PeloraFormViewController *reopened = open(std::nullopt, formId);
    EXPECT_EQ(reopened->formTemplate(), kTemplate); // learnt from the stored form
    ASSERT_NE(reopened->form(), nullptr);
    EXPECT_EQ(reopened->form()->titleLabel()->text(), kTemplate);
    EXPECT_EQ(modelTitles(reopened), QStringList({"Inspector", "Shift", "Weather", "Arrival"}));
    ASSERT_NE(textField(reopened, 0), nullptr);
    EXPECT_EQ(textField(reopened, 0)->text(), "Ada");
    ASSERT_NE(picker(reopened, 1), nullptr);
    EXPECT_EQ(picker(reopened, 1)->rowTitle()->text(), "Night");
    EXPECT_EQ(picker(reopened, 2)->rowTitle()->text(), "Snow");

    pick(picker(reopened, 1), "Day");
    // Typed after the reopened "Ada", so the stored value becomes "Ada King".
    type(textField(reopened, 0), " King");
    pressFormButton(reopened->form()->auxilarySubmitButton());
    MainScheduler::advance(0);
    settleUi();
    const QList<PeloraFormEntity> forms = storedForms();
    // Still one form, with the same id and name: the save updated the stored one rather than
    // adding another.
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].formId, formId);
    EXPECT_EQ(forms[0].formName, formName);
    EXPECT_EQ(storedValues(forms[0]).value("Shift"), "Day");
    EXPECT_EQ(storedValues(forms[0]).value("Weather"), "Snow");
    EXPECT_EQ(storedValues(forms[0]).value("Inspector"), "Ada King");
    EXPECT_EQ(stack().size(), 1);
}

TEST_F(FormScreenTest, ExportPDFStoresTheFormAndHandsItsNameAndRowsOn)
{
    importFixtureTemplate();
    PeloraFormViewController *screen = open(kTemplate);
    // Rows are filled out of order; the exported rows still come in form order.
    pick(picker(screen, 2), "Sunny");
    pick(picker(screen, 1), "Day");
    type(textField(screen, 0), "Grace");

    pressFormButton(screen->form()->submitButton());
    ASSERT_EQ(storedForms().size(), 1);
    const PeloraFormEntity stored = storedForms()[0];
    // Exactly one report, and no close: the export stores the form but does not end the screen.
    ASSERT_EQ(delegate->names(), QStringList{"showPDF"});
    const RecordingFormDelegate::Call &call = delegate->calls[0];
    EXPECT_EQ(call.coordinator, coordinator);
    ASSERT_TRUE(call.formName.has_value());
    EXPECT_EQ(call.formName, stored.formName);
    EXPECT_EQ(call.templateName, kTemplate);
    // The filled rows, in form order; rows without a value are left out.
    EXPECT_EQ(pdfRows(call.models),
              (QList<std::pair<QString, QString>>{{"Inspector", "Grace"}, {"Shift", "Day"}, {"Weather", "Sunny"}}));
    EXPECT_EQ(navigation->topViewController(), screen); // the tab decides what comes next

    // Saving after the export updates the same stored form.
    pick(picker(screen, 2), "Rain");
    // Saving now stores under the id the export gave, so the count stays one and Weather changes
    // to Rain.
    pressFormButton(screen->form()->auxilarySubmitButton());
    ASSERT_EQ(storedForms().size(), 1);
    EXPECT_EQ(storedForms()[0].formId, stored.formId);
    EXPECT_EQ(storedValues(storedForms()[0]).value("Weather"), "Rain");
}

TEST_F(FormScreenTest, AnEmptyMandatoryRowStopsBothButtonsWithTheAlert)
{
    importFixtureTemplate();
    PeloraFormViewController *screen = open(kTemplate);
    pick(picker(screen, 2), "Rain"); // Shift, the mandatory row, stays empty
    // Save first, then Export PDF; both run the same mandatory check and must stop at it.
    for (PeloraButton *button : {screen->form()->auxilarySubmitButton(), screen->form()->submitButton()}) {
        SCOPED_TRACE(button->titleText().toStdString());
        pressFormButton(button);
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Form Incomplete");
        EXPECT_EQ(alert->message(), "Please fill all the mandatory fields");
        // One action only: OK closes the alert and leaves the screen as it was.
        ASSERT_EQ(alert->actions().size(), 1);
        EXPECT_EQ(alert->actions()[0].title, "OK");
        EXPECT_TRUE(alert->pressAction("OK"));
        settleUi();
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        // A second passes so anything the press scheduled would have run before the next button or
        // the final checks.
        MainScheduler::advance(1);
        settleUi();
    }
    // Neither press stored a form or reported to the tab, and the screen is still on top.
    EXPECT_TRUE(storedForms().isEmpty());
    EXPECT_TRUE(delegate->calls.isEmpty());
    EXPECT_EQ(navigation->topViewController(), screen);
}

// A reopened form keeps its template's mandatory rows: marked, and an
// emptied one stops the save.
TEST_F(FormScreenTest, AReopenedFormKeepsItsMandatoryRows)
{
    importFixtureTemplate();
    PeloraFormViewController *first = open(kTemplate);
    type(textField(first, 0), "Ada");
    pick(picker(first, 1), "Night"); // Shift, the mandatory row
    pressFormButton(first->form()->auxilarySubmitButton());
    MainScheduler::advance(0);
    settleUi();
    ASSERT_EQ(storedForms().size(), 1);

    // Reopened by id only, so the mandatory flag must come from the template the stored form
    // names.
    PeloraFormViewController *reopened = open(std::nullopt, *storedForms()[0].formId);
    ASSERT_NE(reopened->form(), nullptr);
    // The mark follows the title on the mandatory row only.
    EXPECT_EQ(shownRowTitle(formRow(reopened, 1)), "Shift" + PeloraRowHeaderOnlyTitle::mandatoryMark());
    EXPECT_EQ(shownRowTitle(formRow(reopened, 0)), "Inspector");
    // Emptied, as a hand-edited store or a picker's "-Select" would leave it.
    reopened->templates().at(1)->inputType()->setCheckedInValue(QString());
    pressFormButton(reopened->form()->auxilarySubmitButton());
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Form Incomplete");
    EXPECT_TRUE(alert->pressAction("OK"));
    settleUi();
    // The refused save left the stored value as it was.
    EXPECT_EQ(storedValues(storedForms()[0]).value("Shift"), "Night");
    EXPECT_EQ(navigation->topViewController(), reopened);
}

// A save the database refuses must not look like one that worked.
TEST_F(FormScreenTest, AFailedSaveShowsWhyAndTheScreenStays)
{
    importFixtureTemplate();
    // The trigger aborts every insert into the form table with its own message, so the alert must
    // show the database's reason.
    rawSql("CREATE TRIGGER refuse BEFORE INSERT ON \"PeloraFormEntity\" BEGIN SELECT RAISE(ABORT, 'disk says no'); "
           "END");
    PeloraFormViewController *screen = open(kTemplate);
    pick(picker(screen, 1), "Night");
    // Both buttons store first, so both meet the same refusal.
    for (PeloraButton *button : {screen->form()->auxilarySubmitButton(), screen->form()->submitButton()}) {
        SCOPED_TRACE(button->titleText().toStdString());
        pressFormButton(button);
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Error");
        EXPECT_TRUE(alert->message().contains("disk says no")) << alert->message().toStdString();
        EXPECT_TRUE(alert->pressAction("OK"));
        // A second passes so a delayed leave or report would have happened; the screen stays.
        MainScheduler::advance(1);
        settleUi();
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    EXPECT_TRUE(storedForms().isEmpty());
    EXPECT_TRUE(delegate->calls.isEmpty());

    // Once the database takes it again, the same screen saves and leaves.
    rawSql("DROP TRIGGER refuse");
    // The same screen, with its values still set, saves and leaves.
    pressFormButton(screen->form()->auxilarySubmitButton());
    MainScheduler::advance(0);
    settleUi();
    EXPECT_EQ(storedForms().size(), 1);
    EXPECT_EQ(stack().size(), 1);
}

TEST_F(FormScreenTest, AFormWithoutRowsStoresNothingAndExportsNoName)
{
    // A template that was never imported, so the form has no rows.
    PeloraFormViewController *screen = open(QStringLiteral("Empty"));
    ASSERT_NE(screen->form(), nullptr);
    EXPECT_TRUE(screen->form()->formRows().isEmpty());

    pressFormButton(screen->form()->submitButton());
    ASSERT_EQ(delegate->names(), QStringList{"showPDF"});
    // With no rows there is no form name and no models, only the template name.
    EXPECT_EQ(delegate->calls[0].formName, std::nullopt);
    EXPECT_EQ(delegate->calls[0].models, std::nullopt);
    EXPECT_EQ(delegate->calls[0].templateName, "Empty");

    // Save stores nothing here, yet the screen still leaves.
    pressFormButton(screen->form()->auxilarySubmitButton());
    MainScheduler::advance(0);
    settleUi();
    EXPECT_TRUE(storedForms().isEmpty());
    EXPECT_EQ(stack().size(), 1);
}

TEST_F(FormScreenTest, AnIdWithoutStoredFormShowsOnlyTheExportButton)
{
    // An id with no stored form: no form view and no row models, while the bar keeps its export
    // button.
    PeloraFormViewController *screen = open(std::nullopt, QStringLiteral("Gone_01Jan2024_000000"));
    EXPECT_EQ(screen->form(), nullptr);
    EXPECT_TRUE(screen->templates().isEmpty());
    EXPECT_NE(barButton(navigation, "exportFormButton"), nullptr);
}

TEST_F(FormScreenTest, ExportPDFWithoutTheTabStoresAndStays)
{
    importFixtureTemplate();
    PeloraFormViewController *screen = open(kTemplate);
    // Without a delegate Export PDF still stores, and with nobody to hear showPDF the screen
    // stays.
    screen->setCoordinatorDelegate(nullptr);
    pick(picker(screen, 1), "Day");
    pressFormButton(screen->form()->submitButton());
    MainScheduler::advance(1);
    settleUi();
    EXPECT_EQ(storedForms().size(), 1);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(FormScreenTest, TheExportButtonOffersGoogleSheetsAndCancel)
{
    importFixtureTemplate();
    open(kTemplate);
    tap(barButton(navigation, "exportFormButton"));
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    // An action sheet with two actions, Cancel styled as cancel; pressing it closes the sheet and
    // stores nothing.
    EXPECT_EQ(sheet->preferredStyle(), AlertController::Style::ActionSheet);
    EXPECT_EQ(sheet->alertTitle(), "Export Form");
    EXPECT_EQ(sheet->message(), "Please select an option");
    ASSERT_EQ(sheet->actions().size(), 2);
    EXPECT_EQ(sheet->actions()[0].title, "Save to Google Sheets");
    EXPECT_EQ(sheet->actions()[0].style, AlertAction::Style::Default);
    EXPECT_EQ(sheet->actions()[1].title, "Cancel");
    EXPECT_EQ(sheet->actions()[1].style, AlertAction::Style::Cancel);
    EXPECT_TRUE(sheet->pressAction("Cancel"));
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_TRUE(storedForms().isEmpty());
}

TEST_F(FormScreenTest, TheConfirmedDeleteRemovesTheStoredFormAndTellsTheTab)
{
    importFixtureTemplate();
    PeloraFormViewController *screen = open(kTemplate);
    pick(picker(screen, 1), "Day");
    // Export PDF stores the form and keeps the screen; the showPDF report is then cleared so only
    // the delete's reports count.
    pressFormButton(screen->form()->submitButton()); // stored, the screen stays
    ASSERT_EQ(storedForms().size(), 1);
    delegate->calls.clear();

    // deleteForm asks first; Cancel keeps the form and reports nothing.
    screen->deleteForm();
    AlertController *confirm = AlertController::presentedAlert();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->alertTitle(), "Confirm delete");
    EXPECT_EQ(confirm->message(), "Are you sure to delete the form?");
    EXPECT_TRUE(confirm->pressAction("Cancel"));
    settleUi();
    EXPECT_EQ(storedForms().size(), 1);
    EXPECT_TRUE(delegate->calls.isEmpty());

    screen->deleteForm();
    // Delete removes the stored form and reports formDeleted with the fixture's coordinator.
    EXPECT_TRUE(AlertController::presentedAlert()->pressAction("Delete"));
    settleUi();
    EXPECT_TRUE(storedForms().isEmpty());
    EXPECT_EQ(delegate->names(), QStringList{"formDeleted"});
    EXPECT_EQ(delegate->calls[0].coordinator, coordinator);
}

TEST_F(FormScreenTest, EachAppearanceCountsARun)
{
    importFixtureTemplate();
    // Counted from the value read first, not from zero.
    const qint64 before = RateApp::runCount();
    open(kTemplate);
    EXPECT_EQ(RateApp::runCount(), before + 1);
    // Pushing another screen and popping it makes the form screen appear again: a second run, from
    // one open.
    navigation->pushViewController(new ViewController);
    settleUi();
    navigation->popViewController();
    settleUi();
    EXPECT_EQ(RateApp::runCount(), before + 2);
}

TEST_F(FormScreenTest, ThreeFormScreensLoadThreeInterstitialsAndShowTheOneThatFilled)
{
    // The ad unit is written under the temporary root's application support folder before any form
    // screen opens.
    adtest::writeAdUnit(root.applicationSupport());
    auto ads = std::make_shared<FakeAdProvider>();
    // Form screens now get the fake provider; it is set back to null at the end.
    AdProvider::setShared(ads);
    importFixtureTemplate();
    const auto back = [this] {
        navigation->popViewController();
        settleUi();
    };

    // Each open creates one interstitial: the first fails to load and the second fills.
    open(kTemplate);
    ASSERT_EQ(ads->interstitialAds.size(), 1);
    ads->interstitialAds[0]->failLoading();
    back();
    open(kTemplate);
    ASSERT_EQ(ads->interstitialAds.size(), 2);
    ads->interstitialAds[1]->finishLoading();
    back();
    open(kTemplate);
    back(); // gone before its ad answered

    EXPECT_EQ(ads->interstitialTally->loads, 3);
    // Three loads, all for the same unit, and one show: only the one that filled.
    EXPECT_EQ(ads->interstitialTally->shows, 1);
    EXPECT_EQ(ads->requestedIdentifiers, QStringList({adtest::kUnit, adtest::kUnit, adtest::kUnit}));
    AdProvider::setShared(nullptr);
}

TEST(ImageScaling, ScaledToFitKeepsTheAspectAtOnePixelPerPoint)
{
    struct Case {
        QSize picture;
        qreal ratio;
        double width;
        double height;
        QSize fitted;
    };
    // Each picture fills the width and its height follows the aspect; 400 never binds here. 120x40
    // into 60 wide scales by 0.5 to 60x20; 40x120 to 60x180; 10x10 grows to 60x60; 240x80 at ratio
    // 2 is 120x40 points, so 60x20.
    const Case cases[] = {
        {{120, 40}, 1, 60, 400, {60, 20}}, {{40, 120}, 1, 60, 400, {60, 180}},
        {{10, 10}, 1, 60, 400, {60, 60}},  // small pictures grow
        {{240, 80}, 2, 60, 400, {60, 20}}, // a 2x picture counts in points
        {{100, 50}, 1, 0, 400, {0, 0}},    // no room: no picture
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " in " << c.width << "x"
                                        << c.height);
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // The ratio makes the picture's point size its pixel size divided by the ratio.
        picture.setDevicePixelRatio(c.ratio);
        const QImage fitted = ImageScaling::scaledToFit(picture, c.width, c.height);
        EXPECT_EQ(fitted.size(), c.fitted);
        // A fitted picture comes at ratio 1, keeps an alpha channel and its colour; a zero-width
        // fit is null, so these checks are skipped.
        if (!fitted.isNull()) {
            EXPECT_EQ(fitted.devicePixelRatio(), 1.0);
            EXPECT_TRUE(fitted.hasAlphaChannel());
            EXPECT_EQ(fitted.pixelColor(fitted.width() / 2, fitted.height() / 2), QColor(Qt::red));
        }
    }
    // A null picture stays null.
    EXPECT_TRUE(ImageScaling::scaledToFit(QImage(), 60, 400).isNull());
}

TEST(ImageScaling, TheExportButtonIsTheSheetPictureInTheBarTint)
{
    ASSERT_TRUE(ImageAssets::exists("sheet"));
    const QImage icon = PeloraFormViewController::exportButtonImage();
    // Scaled to 60 wide.
    EXPECT_EQ(icon.width(), 60);
    bool drawn = false;
    // Stops at the first fully opaque pixel, whose colour must be the bar tint; drawn fails the
    // test when no pixel is opaque at all.
    for (int y = 0; y < icon.height() && !drawn; ++y)
        for (int x = 0; x < icon.width() && !drawn; ++x)
            if (icon.pixelColor(x, y).alpha() == 255) {
                drawn = true;
                EXPECT_EQ(icon.pixelColor(x, y).rgb(), UiAppearance::tintColor().rgb());
            }
    EXPECT_TRUE(drawn);
}
