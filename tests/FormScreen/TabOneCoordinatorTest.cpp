// The forms tab's answers to the reports of its screens, in the order the
// tab takes its steps.
#include "TabOneCoordinator.h"
#include "FormScreenTestSupport.h"
#include "MainCoordinatorDecorator.h"
#include "PeloraDashboardViewController.h"
#include "PeloraFormVistrel.h"
#include "SelectTemplateViewController.h"
#include "ViewCoordinator.h"

using namespace formscreen;

namespace {

// The tab's decorator, noting each child added or let go with the number of
// screens on the stack at that moment.
class RecordingDecorator : public MainCoordinatorDecorator {
public:
    // Points at the fixture's log; while it or nameOf is unset, note records nothing.
    QStringList *log = nullptr;
    std::function<QString(const std::shared_ptr<CoordinatorClient> &)> nameOf;

    // The entry is written before the base class handles the child, so the stack count is the one
    // the child arrives into.
    void addChildCoordinator(const std::shared_ptr<CoordinatorClient> &child) override
    {
        note("add", child);
        MainCoordinatorDecorator::addChildCoordinator(child);
    }
    // Noted before the base class lets the child go, so a screen already popped shows in the
    // entry's smaller stack count.
    void removeChildCoordinator(const std::shared_ptr<CoordinatorClient> &child) override
    {
        note("remove", child);
        MainCoordinatorDecorator::removeChildCoordinator(child);
    }

private:
    // Writes entries such as "add form (stack 2)": the action, the child's label and how many
    // screens the navigation controller holds.
    void note(const QString &what, const std::shared_ptr<CoordinatorClient> &child)
    {
        if (log && nameOf)
            log->append(QStringLiteral("%1 %2 (stack %3)")
                            .arg(what, nameOf(child))
                            .arg(navigationController()->viewControllers().size()));
    }
};

class TabOneCoordinatorTest : public ::testing::Test {
protected:
    // The order matters: the test clock comes first, the decorator is given the log before the tab
    // starts, and the log is cleared after the first settle, so each test sees only its own
    // entries.
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        decorator->log = &log;
        decorator->nameOf = [this](const std::shared_ptr<CoordinatorClient> &child) { return nameOf(child); };
        // The tab needs its decorator before start(), which is what puts the first child and root
        // screen in place; that is why later counts begin at one.
        tab->setCoordinator(decorator);
        tab->start();
        window->setRootViewController(navigation());
        window->resize(390, 844);
        window->show();
        settleUi();
        log.clear();
        importFixtureTemplate();
    }
    // The window goes first and the UI settles, so work queued by its teardown still runs on the
    // test clock before those tasks are cleared and the real clock is back.
    void TearDown() override
    {
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        ObjectDatabase::closeThreadConnections();
    }

    NavigationController *navigation() const { return decorator->navigationController(); }
    const std::vector<std::shared_ptr<CoordinatorClient>> &children() const { return decorator->childCoordinators(); }
    // Null whenever the top screen is not a form screen, which the tests assert before using it.
    PeloraFormViewController *formScreen() const
    {
        return qobject_cast<PeloraFormViewController *>(navigation()->topViewController());
    }
    // The picker is matched by identity before the type checks, since it is a recording client and
    // would otherwise come out as "other".
    QString nameOf(const std::shared_ptr<CoordinatorClient> &child) const
    {
        if (!child)
            return QStringLiteral("none");
        if (child == pickerChild)
            return QStringLiteral("picker");
        if (std::dynamic_pointer_cast<ViewCoordinator<PeloraFormViewController>>(child))
            return QStringLiteral("form");
        if (std::dynamic_pointer_cast<ViewCoordinator<PeloraDashboardViewController>>(child))
            return QStringLiteral("dashboard");
        return QStringLiteral("other");
    }
    // A presented child as the template picker would be: noted as it is
    // asked to go, with the stack at that moment.
    void addPicker()
    {
        // Each call the tab makes on the picker is logged with the stack at that moment, e.g.
        // "dismiss picker (stack 1)".
        pickerChild->onCall = [this](const QString &call) {
            log.append(QStringLiteral("%1 picker (stack %2)").arg(call).arg(navigation()->viewControllers().size()));
        };
        decorator->addChildCoordinator(pickerChild);
        // Drops the picker's own "add" entry, so the log holds only what the tab does afterwards.
        log.clear();
    }

    TempRoot root;
    ConsoleLog::Capture console;
    QStringList log;
    std::shared_ptr<RecordingDecorator> decorator = std::make_shared<RecordingDecorator>();
    std::shared_ptr<TabOneCoordinator> tab = std::make_shared<TabOneCoordinator>();
    std::shared_ptr<RecordingCoordinatorClient> pickerChild = std::make_shared<RecordingCoordinatorClient>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
};

} // namespace

// Stack 2 is the root screen plus the pushed form; two children are the tab's first one plus the
// form's coordinator.
TEST_F(TabOneCoordinatorTest, NewAndSavedFormsArePushedWithTheirInputsSetBeforeTheyLoad)
{
    tab->newForm(nullptr, kTemplate);
    settleUi();
    PeloraFormViewController *screen = formScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log, QStringList{"add form (stack 2)"});
    ASSERT_EQ(children().size(), 2u);
    EXPECT_EQ(screen->coordinator(), children().back());
    EXPECT_EQ(screen->coordinatorDelegate(), std::dynamic_pointer_cast<PeloraFomViewCoordinatorDelegate>(tab));
    EXPECT_EQ(screen->modalPresentationStyle(), PresentationStyle::CurrentContext);
    // The template reached the screen before its rows were read.
    EXPECT_EQ(screen->formTemplate(), kTemplate);
    // A new form has no id yet; the four rows come from the fixture template.
    EXPECT_EQ(screen->formId(), std::nullopt);
    ASSERT_NE(screen->form(), nullptr);
    EXPECT_EQ(screen->form()->formRows().size(), 4);

    // Choosing "Night" on row 1 and pressing the auxiliary submit saves the form, and the screen
    // pops itself.
    pick(picker(screen, 1), "Night");
    pressFormButton(screen->form()->auxilarySubmitButton());
    settleUi();
    // Saved and popped: the screen's report lets its child go.
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_EQ(children().size(), 1u);
    ASSERT_EQ(storedForms().size(), 1);
    const QString formId = *storedForms()[0].formId;

    log.clear();
    // Reopening by id pushes a fresh screen whose row 1 shows the saved "Night".
    tab->openForm(formId, nullptr);
    settleUi();
    screen = formScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log, QStringList{"add form (stack 2)"});
    EXPECT_EQ(screen->formId(), formId);
    EXPECT_EQ(screen->formTemplate(), kTemplate);
    EXPECT_EQ(picker(screen, 1)->rowTitle()->text(), "Night");
}

TEST_F(TabOneCoordinatorTest, TheChosenTemplateOpensAfterThePickerIsDownAndLetGo)
{
    addPicker();
    tab->templateSelected(pickerChild, kTemplate);
    settleUi();
    // The order shows the form is pushed only after the picker is dismissed and released: both
    // picker entries still see one screen.
    EXPECT_EQ(log, QStringList({"dismiss picker (stack 1)", "remove picker (stack 1)", "add form (stack 2)"}));
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(formScreen()->formTemplate(), kTemplate);
    EXPECT_EQ(children().size(), 2u);
    EXPECT_EQ(pickerChild->parentCoordinator(), nullptr);

    // The picker's own close, as it disappears: nothing else changes.
    log.clear();
    // A close for a child no longer held still dismisses it and logs a removal, but the child
    // count and the stack stay at two.
    tab->close(pickerChild);
    EXPECT_EQ(log, QStringList({"dismiss picker (stack 2)", "remove picker (stack 2)"}));
    EXPECT_EQ(children().size(), 2u);
    EXPECT_EQ(navigation()->viewControllers().size(), 2);
}

TEST_F(TabOneCoordinatorTest, ClosingReportsTakeDownPopOrOnlyLetGoAsEachAsks)
{
    struct Case {
        const char *report;
        std::function<void(TabOneCoordinator &, const std::shared_ptr<CoordinatorClient> &)> send;
        QStringList childCalls;
        bool stillHeld;
    };
    // close dismisses and releases; formScreenClosed only releases; formDeleted only pops and
    // keeps the child.
    const Case cases[] = {
        {"close", [](TabOneCoordinator &t, const auto &c) { t.close(c); }, {"dismiss"}, false},
        {"formScreenClosed", [](TabOneCoordinator &t, const auto &c) { t.formScreenClosed(c); }, {}, false},
        // Popped; the screen's own closing report lets it go later.
        {"formDeleted", [](TabOneCoordinator &t, const auto &c) { t.formDeleted(c); }, {"pop"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        auto child = std::make_shared<RecordingCoordinatorClient>();
        decorator->addChildCoordinator(child);
        c.send(*tab, child);
        EXPECT_EQ(child->calls, c.childCalls);
        EXPECT_EQ(std::find(children().begin(), children().end(), child) != children().end(), c.stillHeld);
        // Releases the child kept by formDeleted, so every case starts from the same children.
        decorator->removeChildCoordinator(child);

        // None: nothing to take down, and the tab's children stay.
        const size_t before = children().size();
        // A null child must neither fail nor change the children.
        c.send(*tab, nullptr);
        EXPECT_EQ(children().size(), before);
    }
}

TEST_F(TabOneCoordinatorTest, ADeletedFormIsPoppedAndItsChildGoesWithItsClosingReport)
{
    tab->newForm(nullptr, kTemplate);
    settleUi();
    pick(picker(formScreen(), 1), "Day");
    pressFormButton(formScreen()->form()->auxilarySubmitButton());
    settleUi();
    ASSERT_EQ(storedForms().size(), 1);
    tab->openForm(*storedForms()[0].formId, nullptr);
    settleUi();
    PeloraFormViewController *screen = formScreen();
    ASSERT_NE(screen, nullptr);

    log.clear();
    // Deleting goes through a confirmation alert; nothing is removed until "Delete" is pressed.
    screen->deleteForm();
    ASSERT_TRUE(AlertController::presentedAlert()->pressAction("Delete"));
    settleUi();
    EXPECT_TRUE(storedForms().isEmpty());
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    EXPECT_EQ(children().size(), 1u);
    // A single entry at stack 1: the screen is popped first, then its closing report releases it,
    // with nothing added.
    EXPECT_EQ(log, QStringList{"remove form (stack 1)"});
}

TEST_F(TabOneCoordinatorTest, TheFormsListIsPushedAndThePickerPresentedWithTheirInputsSet)
{
    // No template means the list of every form; the second push filters by kTemplate, giving three
    // children.
    tab->showFormList(nullptr, std::nullopt);
    settleUi();
    auto *all = qobject_cast<PeloraFormVistrel *>(navigation()->topViewController());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->templateName(), std::nullopt);
    EXPECT_EQ(all->coordinator(), children().back());
    EXPECT_EQ(all->coordinatorDelegate(), std::dynamic_pointer_cast<PeloraFormListCoordinatorDelegate>(tab));
    tab->showFormList(nullptr, kTemplate);
    settleUi();
    auto *ofTemplate = qobject_cast<PeloraFormVistrel *>(navigation()->topViewController());
    ASSERT_NE(ofTemplate, nullptr);
    EXPECT_EQ(ofTemplate->templateName(), kTemplate);
    EXPECT_EQ(children().size(), 3u);

    // The picker is presented modally rather than pushed, so it shows as the presented controller.
    tab->selectTemplate(nullptr);
    settleUi();
    auto *picker = qobject_cast<SelectTemplateViewController *>(navigation()->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->coordinator(), children().back());
    EXPECT_EQ(picker->coordinatorDelegate(), std::dynamic_pointer_cast<SelectTemplateViewCoordinatorDelegate>(tab));
    EXPECT_EQ(children().size(), 4u);
    // Its "close" takes it down and lets it go.
    tab->close(picker->coordinator());
    settleUi();
    EXPECT_EQ(navigation()->presentedViewController(), nullptr);
    EXPECT_EQ(children().size(), 3u);
}
