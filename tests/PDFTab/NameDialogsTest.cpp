/*
 * Drives the rename and set-password dialogs, presented full-screen over a plain screen in a shown
 * window. The scheduler runs on a test clock, so advance() decides when delayed steps run.
 * Pressing submit reports the trimmed name or password only after 0.35 s, and a dialog whose
 * answer was taken closes 0.25 s later. An empty, unmatched or refused entry instead raises an
 * alert after the same delay and leaves the dialog up with its text. The fixture's rename() wires
 * the callback into reported, paths and refusal, which each test reads or sets.
 */
#include "PDFTabTestSupport.h"
#include "PeloraDoneToolbar.h"
#include "PeloraPDFNewFolderViewController.h"
#include "SetPasswordViewController.h"
#include "UpdateNameViewController.h"

#include <QLabel>

#include <functional>

using namespace pdftab;

namespace {

// A dialog presented over a screen in a window, as the PDF list presents it.
class NameDialogs : public ::testing::Test {
protected:
    // The test clock is switched on before any dialog exists, so every delay a dialog schedules
    // waits for advance() rather than real time.
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        screen = new ViewController;
        window.setRootViewController(new NavigationController(screen));
        window.show();
        // Focus checks, such as the name field holding focus, need the window to be the active
        // one.
        QApplication::setActiveWindow(&window);
        settleUi();
    }
    void TearDown() override
    {
        // Pending test tasks are dropped before going back to the real clock, so a delayed report
        // or close left by one test cannot run in the next.
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }
    // Returns a QPointer so tests can tell when the dialog has been deleted; that is why each
    // check reads dialog && dialog->isPresented().
    template <class T> QPointer<T> present(T *dialog)
    {
        dialog->setModalPresentationStyle(PresentationStyle::OverFullScreen);
        screen->present(dialog);
        settleUi();
        return dialog;
    }
    QPointer<UpdateNameViewController> rename()
    {
        auto *dialog = new UpdateNameViewController;
        dialog->indexPath = Tavrix::IndexPath{0, 3};
        // Records each reported name and row, then answers with refusal: nullopt takes the name,
        // while a string is shown as an error and keeps the dialog up.
        dialog->nameUpdatedCallback = [this](const QString &name,
                                             const Tavrix::IndexPath &path) -> std::optional<QString> {
            reported.append(name);
            paths.append(path);
            return refusal;
        };
        return present(dialog);
    }

    TempRoot root;
    AppWindow window;
    ViewController *screen = nullptr;
    QStringList reported;
    QList<Tavrix::IndexPath> paths;
    // What the presenting screen answers a name with: none takes it.
    std::optional<QString> refusal;
};

} // namespace

TEST_F(NameDialogs, RenameDialogShowsItsTextsAndFocusesTheNameField)
{
    QPointer<UpdateNameViewController> dialog = rename();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Enter New Name");
    EXPECT_EQ(dialog->navigationBar()->titleText(), "Add New Name");
    EXPECT_FALSE(dialog->navigationBar()->rightButton()->isVisible());
    EXPECT_EQ(dialog->form()->titleLabel()->text(), "Enter New Name");
    EXPECT_EQ(dialog->form()->submitButton()->titleText(), "Save");
    ASSERT_EQ(dialog->form()->formRows().size(), 1);
    EXPECT_EQ(dialog->formModel().first()->rowHeader()->title(), "New Name");
    // field(dialog, 0) is the only row's editor; it must hold focus as soon as the dialog is up.
    EXPECT_EQ(QApplication::focusWidget(), Dialog::field(dialog, 0));
    // The bar lies above the form.
    EXPECT_LE(dialog->navigationBar()->geometry().bottom(), dialog->form()->geometry().top());
}

TEST_F(NameDialogs, RenameDialogReportsTheNameWithoutBlanksAroundAfterTheDelayAndClosesAfterTheSecond)
{
    struct Case {
        const char *what;
        QString typed;
        QString reported;
    };
    const Case cases[] = {
        {"a name", QStringLiteral("Site report"), QStringLiteral("Site report")},
        {"a name with blanks around it", QStringLiteral("  Site  report "), QStringLiteral("Site  report")},
    };
    for (const Case &c : cases) {
        reported.clear();
        QPointer<UpdateNameViewController> dialog = rename();
        Dialog::type(dialog, 0, c.typed);
        Dialog::press(dialog);
        // 0.34 s is just short of the 0.35 s delay, so nothing may be reported yet; the next 0.01
        // s crosses it.
        advance(0.34);
        EXPECT_TRUE(reported.isEmpty()) << c.what;
        advance(0.01);
        ASSERT_EQ(reported, QStringList{c.reported}) << c.what;
        EXPECT_EQ(paths.last(), (Tavrix::IndexPath{0, 3}));
        // The dialog closes 0.25 s after the report; until then it stays presented.
        EXPECT_TRUE(dialog && dialog->isPresented()) << c.what << ": still up for 0.25 s";
        advance(0.25);
        EXPECT_FALSE(dialog && dialog->isPresented()) << c.what;
    }
}

TEST_F(NameDialogs, RenameDialogWithNothingTypedSaysSoAndStays)
{
    QPointer<UpdateNameViewController> dialog = rename();
    const struct {
        const char *what;
        QString typed;
        bool erase;
    } cases[] = {{"nothing typed", QString(), false}, {"typed, then erased", "x", true}, {"blanks only", "   ", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Dialog::type(dialog, 0, c.typed);
        if (c.erase)
            Dialog::erase(dialog, 0);
        Dialog::press(dialog);
        // The alert, like a report, waits for the 0.35 s delay rather than appearing on press.
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        advance(0.35);
        EXPECT_EQ(alertText(), "Please enter name / Please enter a name");
        pressAlert("OK");
        advance(1);
        EXPECT_TRUE(reported.isEmpty());
        EXPECT_TRUE(dialog && dialog->isPresented());
        // An erased case ends with an empty field; any other keeps exactly what was typed, blanks
        // included.
        EXPECT_EQ(Dialog::field(dialog, 0)->text(), c.erase ? QString() : c.typed);
        Dialog::erase(dialog, 0);
    }

    // Without the row it is for, a name is not reported either.
    dialog->indexPath.reset();
    Dialog::type(dialog, 0, "Name");
    Dialog::press(dialog);
    advance(0.35);
    // A missing row gives the same alert as an empty name, so the message alone does not tell the
    // two apart.
    EXPECT_EQ(alertText(), "Please enter name / Please enter a name");
    EXPECT_TRUE(reported.isEmpty());
}

// A name the presenting screen refuses is said over the dialog, which stays
// with what was typed until a name is taken.
TEST_F(NameDialogs, RenameDialogShowsARefusalOverItselfAndStaysWithTheText)
{
    QPointer<UpdateNameViewController> dialog = rename();
    refusal = QStringLiteral("Names cannot contain “/”.");
    Dialog::type(dialog, 0, "Site/2");
    Dialog::press(dialog);
    advance(0.35);
    // A refused name is still passed to the callback; the refusal only decides whether the dialog
    // closes.
    EXPECT_EQ(reported, QStringList{"Site/2"});
    EXPECT_EQ(alertText(), "Error / Names cannot contain “/”.");
    pressAlert("OK");
    advance(1);
    ASSERT_TRUE(dialog && dialog->isPresented());
    // The form model keeps the refused text as its checked-in value, so the person can correct it
    // rather than retype it.
    EXPECT_EQ(dialog->formModel().first()->inputType()->checkedInValue(), "Site/2");

    refusal.reset();
    Dialog::erase(dialog, 0);
    Dialog::type(dialog, 0, "Site 2");
    Dialog::press(dialog);
    advance(0.35);
    EXPECT_EQ(reported, QStringList({"Site/2", "Site 2"}));
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    advance(0.25);
    EXPECT_FALSE(dialog && dialog->isPresented());
}

TEST_F(NameDialogs, RenameDialogBackButtonClosesWithoutReportingButASaveBeforeItStillReports)
{
    QPointer<UpdateNameViewController> dialog = rename();
    Dialog::type(dialog, 0, "Kept");
    QTest::mouseClick(dialog->navigationBar()->backButton(), Qt::LeftButton);
    settleUi();
    // The back button closes at once, with no 0.25 s wait, and the typed name is dropped.
    EXPECT_FALSE(dialog && dialog->isPresented());
    advance(1);
    EXPECT_TRUE(reported.isEmpty());

    dialog = rename();
    Dialog::type(dialog, 0, "Saved");
    Dialog::press(dialog);
    // Two presses before closing schedule two reports, and each still runs once the delay passes.
    Dialog::press(dialog);
    QTest::mouseClick(dialog->navigationBar()->backButton(), Qt::LeftButton);
    settleUi();
    EXPECT_FALSE(dialog && dialog->isPresented());
    advance(0.35);
    // Both presses report, though the dialog is closed already.
    EXPECT_EQ(reported, QStringList({"Saved", "Saved"}));
    // Lets whatever the presses scheduled after the reports run out before TearDown clears the
    // clock.
    advance(1);
}

TEST_F(NameDialogs, PasswordDialogAsksTwiceAndRefusesAnEmptyOrMismatchedPassword)
{
    QStringList passwords;
    auto *made = new SetPasswordViewController;
    made->indexPath = Tavrix::IndexPath{0, 1};
    made->setPasswordCallback = [&](const QString &password, const Tavrix::IndexPath &) { passwords.append(password); };
    QPointer<SetPasswordViewController> dialog = present(made);
    EXPECT_EQ(dialog->title(), "Enter New Password");
    EXPECT_EQ(dialog->navigationBar()->titleText(), "Add New Password");
    ASSERT_EQ(dialog->form()->formRows().size(), 2);
    EXPECT_EQ(dialog->formModel().at(0)->rowHeader()->title(), "New Password");
    EXPECT_EQ(dialog->formModel().at(1)->rowHeader()->title(), "Confirm Password");
    EXPECT_EQ(dialog->disclosureLabel()->text(), "Password encrypted PDF does not support video attachment");
    EXPECT_TRUE(dialog->disclosureLabel()->isVisible());
    // 15 above the bottom, or above the "Done" bar of the focused field.
    const PeloraDoneToolbar *shownBar = PeloraDoneToolbar::find(dialog);
    // With no shown bar, lift is 0 and the label's bottom edge sits 15 above the dialog's: at 829
    // in a dialog 844 high.
    const int lift = shownBar && shownBar->isVisible() ? shownBar->height() : 0;
    // geometry().bottom() is the last pixel row, one less than the edge, hence the + 1.
    EXPECT_EQ(dialog->disclosureLabel()->geometry().bottom() + 1, dialog->height() - 15 - lift);

    struct Step {
        QString first, second;
        bool eraseFirst;
        QString alert; // empty: accepted
    };
    // Only an empty first field gives the enter-a-password alert; an empty second field after a
    // filled first counts as a mismatch, and the match is case-sensitive.
    const Step steps[] = {
        {QString(), QString(), false, "Please enter password / Please enter a password"},
        {"x", QString(), true, "Please enter password / Please enter a password"},
        {"secret", "secreT", false, "Passwords do not match / Please type the same password in both fields."},
        {"secret", QString(), false, "Passwords do not match / Please type the same password in both fields."},
    };
    for (const Step &s : steps) {
        // Both fields are cleared first so each step starts from nothing; an empty value is simply
        // not typed.
        Dialog::erase(dialog, 0);
        Dialog::erase(dialog, 1);
        if (!s.first.isEmpty())
            Dialog::type(dialog, 0, s.first);
        if (s.eraseFirst)
            Dialog::erase(dialog, 0);
        if (!s.second.isEmpty())
            Dialog::type(dialog, 1, s.second);
        Dialog::press(dialog);
        advance(0.35);
        EXPECT_EQ(alertText(), s.alert) << s.first.toStdString() << "/" << s.second.toStdString();
        pressAlert("OK");
        // No step may reach the callback, whatever the alert said.
        EXPECT_TRUE(passwords.isEmpty());
        EXPECT_TRUE(dialog && dialog->isPresented());
    }
    Dialog::erase(dialog, 0);
    Dialog::erase(dialog, 1);
    Dialog::type(dialog, 0, "s3cret!");
    Dialog::type(dialog, 1, "s3cret!");
    // While typing, the disclosure stays in sight above the "Done" bar.
    settleUi();
    const PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(Dialog::field(dialog, 1));
    ASSERT_NE(bar, nullptr);
    // The label's lower edge, mapped into the dialog, must be at or above the Done bar's top; the
    // + 1 lets the strict comparison allow equality.
    EXPECT_LT(dialog->disclosureLabel()->mapTo(dialog, QPoint(0, dialog->disclosureLabel()->height())).y(),
              bar->mapTo(dialog, QPoint(0, 0)).y() + 1);
    Dialog::press(dialog);
    advance(0.35);
    EXPECT_EQ(passwords, QStringList{"s3cret!"});
    advance(0.25);
    EXPECT_FALSE(dialog && dialog->isPresented());
}

// The bar's title of each naming dialog shows whole on a phone-sized
// window, narrow or wide ("Add New Passwo…" told less than it should).
TEST_F(NameDialogs, EveryDialogsTitleShowsWholeAtPhoneSizes)
{
    const struct {
        const char *title;
        // std::function lets the two differing lambdas share one element type.
        std::function<NameDialogViewController *()> make;
    } dialogs[] = {
        {"Add New Name", [] { return new UpdateNameViewController; }},
        {"Add New Password", [] { return new SetPasswordViewController; }},
    };
    // Two phone-sized windows, one wider and taller than the other; the title must fit in both.
    for (const QSize size : {QSize(390, 844), QSize(320, 480)}) {
        window.resize(size);
        settleUi();
        for (const auto &d : dialogs) {
            SCOPED_TRACE(std::string(d.title) + " at " + std::to_string(size.width()));
            QPointer<NameDialogViewController> dialog = present(d.make());
            ASSERT_TRUE(dialog);
            ElidedLabel *title = dialog->navigationBar()->title();
            EXPECT_EQ(title->text(), d.title);
            EXPECT_FALSE(title->isElided()) << title->displayedText().toStdString();
            // Each dialog is dismissed before the next is presented, so each is measured over the
            // bare screen.
            dialog->dismissSelf();
            settleUi();
        }
    }
}
