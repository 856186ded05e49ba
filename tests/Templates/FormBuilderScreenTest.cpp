/*
 * Tests the row-details screen end to end. The screen is pushed onto a real navigation stack
 * inside an AppWindow, filled in through mouse and key input, and saved into the template store
 * kept under a TempRoot. RecordingTab plays the build tab's part and records the close the screen
 * reports after a successful save. A refused save shows an alert instead, which dismissAlert()
 * reads and presses away. Tests seed the store with templateRow(), open the screen for a template
 * name and, to edit, a stored row's key, then check the stored rows, the alert title and whether a
 * close was reported.
 */
#include "../Form/PickerTestSupport.h"
#include "AlertController.h"
#include "AppWindow.h"
#include "Constants.h"
#include "FormBuilderLocalStore.h"
#include "FormBuilderViewController.h"
#include "MainCoordinateClient.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PeloraBuilderText.h"
#include "PeloraButton.h"
#include "PeloraFormBuilder.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraOptionsTextView.h"
#include "PeloraPicker.h"
#include "PeloraPickerView.h"
#include "PeloraSwitch.h"
#include "PeloraSwitchView.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "ViewCoordinator.h"
#include "WriteTransaction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Stands in for the build tab: records the builder's reports.
class RecordingTab : public MainCoordinateClient, public FormBuilderViewCoordinatorDelegate {
public:
    void start() override {}
    // Every close is appended, so a test can check that exactly one was reported and for which
    // coordinator.
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override { closed.append(coordinator); }
    QList<std::shared_ptr<CoordinatorClient>> closed;
};

// Mandatory is always "No" here. The key follows the store's rule: "Name" in "Visit" gives
// "PeloraTemplate_Name_Visit", as the tests below expect.
PeloraFormTemplate templateRow(const QString &title, const QString &templateName,
                               const QString &inputType = QStringLiteral("Text box"), const QStringList &options = {})
{
    PeloraFormTemplate row;
    row.title = title;
    row.templateName = templateName;
    row.inputType = inputType;
    row.isMandatory = QStringLiteral("No");
    row.options = options;
    row.primaryId = RecordKeys::templateRowKey(title, templateName);
    return row;
}

class FormBuilderScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        window = std::make_unique<AppWindow>();
        // A plain screen at the root gives the builder a screen to pop back to.
        navigation = new NavigationController(new ViewController);
        window->setRootViewController(navigation);
        window->resize(AppWindow::defaultWidth, AppWindow::defaultHeight);
        window->show();
        QApplication::setActiveWindow(window.get());
        settleUi();
    }
    void TearDown() override
    {
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    // Opens the builder as the build tab does: pushed, then its inputs.
    FormBuilderViewController *open(const QString &templateName, bool videoPresent = false,
                                    const std::optional<QString> &templateId = std::nullopt)
    {
        // The tab is passed as the delegate, so closes are recorded.
        child = ViewCoordinator<FormBuilderViewController>::make(navigation, tab, PresentationStyle::FullScreen);
        child->push();
        auto *screen = static_cast<ViewCoordinator<FormBuilderViewController> *>(child.get())->viewController();
        // The inputs are set after the push. Then 0.3 s of test time passes before the screen is
        // returned.
        screen->setTemplateName(templateName);
        screen->setIsVideoAlreadyPresent(videoPresent);
        // Without a key the screen adds a new row. With one, it loads that stored row.
        if (templateId)
            screen->setTemplateId(templateId);
        settleUi();
        MainScheduler::advance(0.3);
        return screen;
    }

    void store(const QList<PeloraFormTemplate> &rows)
    {
        const std::shared_ptr<ObjectDatabase> db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
        // ASSERT_ macros here only return from the helper. The write must return a false result.
        ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(rows); }));
    }
    QList<PeloraFormTemplate> stored() const
    {
        return FormBuilderLocalStore().fetchAll().value_or(QList<PeloraFormTemplate>());
    }

    static PeloraBuilderText *titleField(FormBuilderViewController *screen)
    {
        return qobject_cast<PeloraBuilderText *>(screen->form()->formRows().at(0)->rowInputView()->control());
    }
    // Clicks into the title, replaces what it holds and types the text.
    static void typeTitle(FormBuilderViewController *screen, const QString &text)
    {
        PeloraBuilderText *field = titleField(screen);
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        // Selecting and deleting first replaces whatever the field holds.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Opens the "Input Type" list when it is closed and clicks the kind.
    static void chooseKind(FormBuilderViewController *screen, const QString &kind)
    {
        auto *picker = qobject_cast<PeloraPicker *>(screen->form()->formRows().at(2)->rowInputView()->control());
        ASSERT_NE(picker, nullptr);
        if (!picker->isPickerOpen())
            PickerForm::clickTitleLine(picker);
        // If the item cannot be clicked, the helper fails with the kind in the message.
        ASSERT_TRUE(clickItem(picker->pickerView(), kind)) << kind.toStdString();
    }
    static PeloraOptionsTextView *optionsView(FormBuilderViewController *screen)
    {
        PeloraFormRow *row = screen->form()->optionsRow();
        // Null while the chosen kind shows no options row.
        return row ? qobject_cast<PeloraOptionsTextView *>(row->rowInputView()->control()) : nullptr;
    }
    // Clicks into the options, replaces what they hold and types the text.
    static void typeOptions(FormBuilderViewController *screen, const QString &text)
    {
        PeloraOptionsTextView *view = optionsView(screen);
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->viewport(), Qt::LeftButton);
        // The same select, delete and type steps as typeTitle, applied to the options text.
        view->selectAll();
        QTest::keyClick(view->viewport(), Qt::Key_Delete);
        QTest::keyClicks(view->viewport(), text);
    }
    static void toggleMandatory(FormBuilderViewController *screen)
    {
        // Row 1 is the mandatory switch. The click goes to its inner switch widget.
        auto *toggle = qobject_cast<PeloraSwitch *>(screen->form()->formRows().at(1)->rowInputView()->control());
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle->peloraSwitch(), Qt::LeftButton);
    }
    static void save(FormBuilderViewController *screen)
    {
        QTest::mouseClick(screen->form()->submitButton(), Qt::LeftButton);
        // Advances past the button's 0.15 s press animation, so the save runs.
        MainScheduler::advance(0.15);
        settleUi();
    }
    // The title of the alert on screen, after pressing its "OK"; empty without one.
    static QString dismissAlert()
    {
        AlertController *alert = AlertController::presentedAlert();
        // Returns empty when no alert is up, so tests that expect success compare with "".
        if (!alert)
            return {};
        const QString title = alert->alertTitle();
        // Each alert here is expected to offer only "OK".
        EXPECT_EQ(alert->actions().size(), 1);
        alert->pressAction("OK");
        settleUi();
        return title;
    }

    // Declared first, so the store's folder outlives the window and the child coordinator.
    TempRoot root;
    std::shared_ptr<RecordingTab> tab = std::make_shared<RecordingTab>();
    std::unique_ptr<AppWindow> window;
    NavigationController *navigation = nullptr;
    std::shared_ptr<CoordinatorClient> child;
};

TEST_F(FormBuilderScreenTest, AddsATextBoxRowThenReportsClose)
{
    FormBuilderViewController *screen = open("Visit");
    EXPECT_EQ(screen->title(), "Row details");
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(screen->form()->submitButton()->titleText(), "Save");
    // Three rows: title, mandatory and kind. There is no options row until a choice kind is
    // picked.
    EXPECT_EQ(screen->form()->formRows().size(), 3);
    EXPECT_TRUE(screen->form()->isVisible());
    EXPECT_EQ(screen->formModel().at(2)->inputType()->pickerOptions(), FormBuilderViewController::inputTypeTitles());
    EXPECT_EQ(FormBuilderViewController::inputTypeTitles().size(), 15);
    // The rows keep their own heights; the space left goes below the button.
    for (PeloraFormRow *row : screen->form()->formRows())
        EXPECT_EQ(row->height(), row->sizeHint().height()) << row->objectName().toStdString();

    typeTitle(screen, "Name");
    toggleMandatory(screen);
    chooseKind(screen, "Text box");
    save(screen);

    // No alert means the save was accepted.
    EXPECT_EQ(dismissAlert(), "");
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().primaryId, "PeloraTemplate_Name_Visit");
    EXPECT_EQ(stored().first().inputType, "Text box");
    EXPECT_EQ(stored().first().isMandatory, "Yes");
    ASSERT_EQ(tab->closed.size(), 1);
    // The close reported is for the screen's own coordinator.
    EXPECT_EQ(tab->closed.first(), child);
}

TEST_F(FormBuilderScreenTest, AChoiceRowStoresItsOptionsTrimmed)
{
    FormBuilderViewController *screen = open("Visit");
    typeTitle(screen, "Colour");
    chooseKind(screen, "Options picker");
    ASSERT_NE(optionsView(screen), nullptr);
    // Typed with a space, stored trimmed.
    typeOptions(screen, "a, b");
    save(screen);
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().options, (QStringList{"a", "b"}));
    // The switch was left untouched, so the row is stored as "No".
    EXPECT_EQ(stored().first().isMandatory, "No");
    EXPECT_EQ(tab->closed.size(), 1);
}

TEST_F(FormBuilderScreenTest, AnotherKindTakesTheOptionsRowAndItsOptionsAway)
{
    FormBuilderViewController *screen = open("Visit");
    typeTitle(screen, "Colour");
    chooseKind(screen, "Multi options picker");
    typeOptions(screen, "a,b");
    // Switching away removes the options row, but the typed text is kept for a return to a choice
    // kind.
    chooseKind(screen, "Text box");
    EXPECT_EQ(screen->form()->optionsRow(), nullptr);
    // Back to a choice kind, the options typed before show again.
    chooseKind(screen, "Options picker");
    ASSERT_NE(optionsView(screen), nullptr);
    EXPECT_EQ(optionsView(screen)->toPlainText(), "a,b");
    chooseKind(screen, "Text box");
    save(screen);
    ASSERT_EQ(stored().size(), 1);
    // Saved as a text box, the row stores no options even though some were typed.
    EXPECT_TRUE(stored().first().options.isEmpty());
}

TEST_F(FormBuilderScreenTest, EditingARowShowsItAndARetitledRowMovesToItsNewKey)
{
    store({templateRow("Name", "Visit"), templateRow("Colour", "Visit", "Options picker", {"red", "blue"})});
    // Opened for "Elsewhere" but with the key of a row in "Visit". The loaded row's template name
    // replaces the one passed in.
    FormBuilderViewController *screen = open("Elsewhere", false, QStringLiteral("PeloraTemplate_Colour_Visit"));
    EXPECT_EQ(titleField(screen)->text(), "Colour");
    EXPECT_EQ(screen->templateName(), "Visit");
    ASSERT_NE(screen->form()->optionsRow(), nullptr);
    ASSERT_NE(optionsView(screen), nullptr);
    // Stored options show joined by commas.
    EXPECT_EQ(optionsView(screen)->toPlainText(), "red,blue");

    typeTitle(screen, "Shade");
    // Retitling changes the key. The "Colour" record is gone, and the row is stored as
    // "PeloraTemplate_Shade_Visit" with its options, beside the untouched "Name" row.
    save(screen);
    EXPECT_EQ(dismissAlert(), "");
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(stored().at(1).primaryId, "PeloraTemplate_Shade_Visit");
    EXPECT_EQ(stored().at(1).options, (QStringList{"red", "blue"}));
    EXPECT_EQ(stored().at(0).primaryId, "PeloraTemplate_Name_Visit");
    EXPECT_EQ(tab->closed.size(), 1);
}

TEST_F(FormBuilderScreenTest, WhatCannotBeStoredIsToldAndTheScreenKeepsTheInput)
{
    const struct {
        const char *why;
        QString title;
        QString kind;
        std::optional<QString> options;
        QString alert;
    } cases[] = {
        {"no title", "", "Text box", std::nullopt, "Template Incomplete"},
        {"blank title", "   ", "Text box", std::nullopt, "Template Incomplete"},
        {"no kind", "Age", "", std::nullopt, "Template Incomplete"},
        {"choice without options", "Colour", "Options picker", "", "Template Incomplete"},
        {"title of another row", "Name", "Number box", std::nullopt, "Row title already used"},
    };
    // One stored row lets the last case clash on its title.
    store({templateRow("Name", "Visit")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case opens a fresh screen and pops it at the end, so no input carries over.
        FormBuilderViewController *screen = open("Visit");
        if (!c.title.isEmpty())
            typeTitle(screen, c.title);
        // An empty kind leaves the picker alone, and its row then has no value at all.
        if (!c.kind.isEmpty())
            chooseKind(screen, c.kind);
        else
            EXPECT_FALSE(screen->formModel().at(2)->inputType()->checkedInValue());
        if (c.options)
            typeOptions(screen, *c.options);
        save(screen);

        EXPECT_EQ(dismissAlert(), c.alert);
        // A refused save leaves the store exactly as seeded, reports no close, and keeps the
        // screen on top with its typed title.
        EXPECT_EQ(stored(), QList<PeloraFormTemplate>{templateRow("Name", "Visit")});
        EXPECT_TRUE(tab->closed.isEmpty());
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(titleField(screen)->text(), c.title);
        navigation->popViewController();
        settleUi();
    }
}

TEST_F(FormBuilderScreenTest, ImportedOptionsHoldingACommaAreRefusedUntilRewritten)
{
    store({templateRow("Colour", "Visit", "Options picker", {"Red, dark", "Blue"})});
    FormBuilderViewController *screen = open("Visit", false, QStringLiteral("PeloraTemplate_Colour_Visit"));
    ASSERT_NE(optionsView(screen), nullptr);
    // Options shown joined with "," cannot be split back into the two stored ones when one of them
    // holds a comma, so saving is refused until they are rewritten.
    EXPECT_EQ(optionsView(screen)->toPlainText(), "Red, dark,Blue");
    save(screen);
    EXPECT_EQ(dismissAlert(), "Options cannot contain commas");
    // The refused save leaves the stored options as they were imported.
    EXPECT_EQ(stored().first().options, (QStringList{"Red, dark", "Blue"}));
    EXPECT_TRUE(tab->closed.isEmpty());

    typeOptions(screen, "Dark red,Blue");
    save(screen);
    EXPECT_EQ(stored().first().options, (QStringList{"Dark red", "Blue"}));
    EXPECT_EQ(tab->closed.size(), 1);
}

TEST_F(FormBuilderScreenTest, TheTemplatesOnlyVideoRowCanBeEditedButASecondOneIsRefused)
{
    store({templateRow("Clip", "Visit", "Add video")});

    // With a video already in the template, the video row itself can still be edited and retitled.
    FormBuilderViewController *editing = open("Visit", true, QStringLiteral("PeloraTemplate_Clip_Visit"));
    typeTitle(editing, "Site clip");
    save(editing);
    EXPECT_EQ(dismissAlert(), "");
    ASSERT_EQ(stored().size(), 1);
    // The key keeps the space in the title.
    EXPECT_EQ(stored().first().primaryId, "PeloraTemplate_Site clip_Visit");
    EXPECT_EQ(tab->closed.size(), 1);
    // The edited screen is popped before a second one is opened.
    navigation->popViewController();
    settleUi();

    // The list never offers "Add video"; a row holding it (as imported
    // templates can) meets the rule.
    FormBuilderViewController *adding = open("Visit", true);
    typeTitle(adding, "Second clip");
    // Set straight on the model, since the kind list has no such entry.
    adding->formModel().at(2)->inputType()->setCheckedInValue(Constants::BuilderRows::addVideo());
    save(adding);
    EXPECT_EQ(dismissAlert(), "Cannot add multiple video input fields");
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(tab->closed.size(), 1);
    // The refused screen keeps its typed title.
    EXPECT_EQ(titleField(adding)->text(), "Second clip");
}

TEST_F(FormBuilderScreenTest, LeavingWithBackStoresNothing)
{
    FormBuilderViewController *screen = open("Visit");
    typeTitle(screen, "Name");
    chooseKind(screen, "Text box");
    // Back leaves without saving and without reporting a close.
    ASSERT_TRUE(window->goBack());
    settleUi();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(tab->closed.isEmpty());
}

} // namespace
