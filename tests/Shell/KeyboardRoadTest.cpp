// The main road walked with the keyboard alone, as a person who uses no
// mouse does: every step by key events sent where the focus is, and at each
// step the focus where it should be and drawn; every control on the way has
// a name and role a screen reader can read.
#include "AlertController.h"
#include "AnimationView.h"
#include "AppDelegate.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "ConsoleLog.h"
#include "DocumentPreviewViewController.h"
#include "DocumentsHandler.h"
#include "FloatingButton.h"
#include "FormBuilderViewController.h"
#include "KeyboardAppFixture.h"
#include "KeyboardTestSupport.h"
#include "LandingViewController.h"
#include "NavigationController.h"
#include "PDFCreator.h"
#include "PeloraDatePickerView.h"
#include "PeloraFormViewController.h"
#include "PeloraPickerRow.h"
#include "PeloraPickerView.h"
#include "PeloraTemplateVistrel.h"
#include "SetPasswordViewController.h"
#include "SignViewController.h"
#include "SplashViewController.h"
#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"
#include "TempRoot.h"
#include "TemplateNameViewController.h"
#include "VerifiedFileReplace.h"

#include <QCalendarWidget>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QThreadPool>

#include <memory>

using namespace keyboard;

namespace {

class KeyboardRoad : public KeyboardApp {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    // Nothing a person can reach lacks a name for the screen reader.
    void expectAllNamed(const QString &step) const
    {
        EXPECT_EQ(unnamedControls(window), QStringList()) << step.toStdString();
    }
    // Tab to the control, see it ringed, press Return.
    void pressByTab(const std::function<bool(QWidget *)> &matches, const QString &step)
    {
        ASSERT_TRUE(tabTo(matches)) << step.toStdString() << ": focus stays on "
                                    << describe(QApplication::focusWidget()).toStdString();
        expectFocusDrawn(step);
        press(Qt::Key_Return);
    }

    // Landing: "Continue", then the splash plays out into the tabs.
    void enterTabs()
    {
        ASSERT_NE(shown<LandingViewController>(), nullptr);
        expectAllNamed("landing");
        pressByTab(named("Continue"), "landing");
        auto *splash = qobject_cast<SplashViewController *>(window->rootViewController());
        ASSERT_NE(splash, nullptr);
        MainScheduler::advance(splash->animationView()->duration() + 0.1);
        settle();
    }
};

std::function<bool(QWidget *)> insideA(const char *className)
{
    return [className](QWidget *widget) {
        for (QWidget *w = widget; w; w = w->parentWidget())
            if (w->inherits(className))
                return true;
        return false;
    };
}

} // namespace

TEST_F(KeyboardRoad, TheMainRoadIsWalkedByKeysAloneWithTheFocusAlwaysDrawn)
{
    ASSERT_NO_FATAL_FAILURE(enterTabs());
    expectAllNamed("forms dashboard");

    // "Build Forms": a new template named by typing and Return.
    pressByTab(named("Build Forms"), "tab bar");
    ASSERT_NE(shown<PeloraTemplateVistrel>(), nullptr);
    expectAllNamed("templates");
    pressByTab(named("Add"), "templates");
    ASSERT_NE(shown<TemplateNameViewController>(), nullptr);
    ASSERT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "the name field has the keys";
    expectFocusDrawn("template name");
    expectAllNamed("template name");
    type("Visit");
    press(Qt::Key_Return);

    // Two rows: a text box and a date picker, the type chosen in the
    // opened list by typing its first letter, then Return.
    const struct {
        const char *title;
        const char *typed; // the list opens on its first kind
        const char *kind;
    } rows[] = {{"Inspector", "", "Text box"}, {"Arrival", "D", "Date picker"}};
    for (const auto &row : rows) {
        pressByTab(named("Add"), QStringLiteral("rows of Visit, before %1").arg(row.title));
        ASSERT_NE(shown<FormBuilderViewController>(), nullptr) << row.title;
        expectFocusDrawn("row title");
        expectAllNamed("row details");
        type(row.title);
        ASSERT_TRUE(tabTo(isA<PeloraPickerRow>())) << row.title;
        expectFocusDrawn("input type");
        press(Qt::Key_Return); // opens the list below the title line
        ASSERT_TRUE(tabTo(isA<PeloraPickerView>(), 1)) << "the opened list comes next";
        expectFocusDrawn("input type list");
        type(row.typed);
        EXPECT_EQ(static_cast<PeloraPickerView *>(QApplication::focusWidget())->currentItem()->text(), row.kind);
        press(Qt::Key_Return); // chooses it and closes the list
        pressByTab(named("Save"), "row details");
        EXPECT_EQ(shown<FormBuilderViewController>(), nullptr) << row.title;
    }

    // Back to the templates (Escape), then to "Pelora Forms" and the tile.
    press(Qt::Key_Escape);
    ASSERT_NE(shown<PeloraTemplateVistrel>(), nullptr);
    pressByTab(named("Pelora Forms"), "tab bar");
    ASSERT_TRUE(tabTo(named("Visit, 0"))) << describe(QApplication::focusWidget()).toStdString();
    expectFocusDrawn("tile");
    press(Qt::Key_Return);
    expectAllNamed("forms of Visit");
    pressByTab(named("Add"), "forms of Visit");

    // The form: a name typed, a date picked in the calendar by arrows.
    auto *form = shown<PeloraFormViewController>();
    ASSERT_NE(form, nullptr);
    expectFocusDrawn("form");
    expectAllNamed("form");
    type("Ada");
    ASSERT_TRUE(tabTo(isA<PeloraPickerRow>()));
    press(Qt::Key_Return);
    ASSERT_TRUE(tabTo(insideA("QCalendarWidget"), 1)) << "the opened calendar comes next";
    expectFocusDrawn("calendar");
    expectAllNamed("form with calendar");
    auto *calendar = shown<PeloraDatePickerView>();
    ASSERT_NE(calendar, nullptr);
    const QDate picked = calendar->selectedDate().addDays(2);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(calendar->selectedDate(), picked);
    pressByTab(named("Save"), "form");

    // The form's row in the list, opened again, exported.
    auto *list = shown<Tavrix::ListTableView>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(tabTo(isA<Tavrix::ListTableView>(), 40, true));
    ASSERT_EQ(list->numberOfRows(0), 1);
    EXPECT_TRUE(list->indexPathForSelectedRow().has_value()) << "Tab lands on a row";
    expectFocusDrawn("forms list");
    EXPECT_NE(qobject_cast<Tavrix::ListTableRow *>(KeyboardNavigation::instance()->ring()->target()), nullptr)
        << "the row wears the ring, not the whole list";
    press(Qt::Key_Return);
    form = shown<PeloraFormViewController>();
    ASSERT_NE(form, nullptr);
    pressByTab(named("Export PDF"), "form");
    ASSERT_NE(shown<SignViewController>(), nullptr);
    expectAllNamed("signature");
    pressByTab(named("Generate PDF"), "signature");
    auto *sign = shown<SignViewController>();
    ASSERT_TRUE(QTest::qWaitFor([sign] { return !sign->isGenerating(); }, 30000));
    settle();

    // The PDF shown; Escape closes it.
    auto *preview = shown<DocumentPreviewViewController>();
    ASSERT_NE(preview, nullptr) << "the PDF is shown";
    expectAllNamed("PDF preview");
    EXPECT_TRUE(preview->isAncestorOf(QApplication::focusWidget()))
        << describe(QApplication::focusWidget()).toStdString();
    press(Qt::Key_Escape);
    EXPECT_EQ(shown<DocumentPreviewViewController>(), nullptr);

    // The PDFs tab: the folder's tile, its list, the row's actions by
    // Shift+F10, "More", "Lock PDF", the password twice.
    pressByTab(named("PDFs"), "tab bar");
    expectAllNamed("PDFs");
    ASSERT_TRUE(tabTo(named("Visit PDF, 1")));
    expectFocusDrawn("PDF tile");
    press(Qt::Key_Return);
    expectAllNamed("PDFs of Visit");
    ASSERT_TRUE(tabTo(isA<Tavrix::ListTableView>()));
    expectFocusDrawn("PDF list");
    const QString pdf = QDir(root.documents()).filePath("PDF/Visit");
    const QStringList files = QDir(pdf).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    press(Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Shift+F10 opens the row's actions";
    QStringList entries;
    for (QAction *action : menu->actions())
        entries.append(action->text());
    ASSERT_TRUE(entries.contains("More")) << entries.join(", ").toStdString();
    // It opens on its first entry; Down to "More".
    for (int i = 0; i < entries.size() && !(menu->activeAction() && menu->activeAction()->text() == "More"); ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "PDF Actions");
    expectFocusDrawn("alert");
    ASSERT_TRUE(tabTo(named("Lock PDF")));
    expectFocusDrawn("Lock PDF");
    press(Qt::Key_Return);
    ASSERT_NE(shown<SetPasswordViewController>(), nullptr);
    expectAllNamed("password");
    expectFocusDrawn("password");
    type("s3cret");
    press(Qt::Key_Tab);
    expectFocusDrawn("password again");
    type("s3cret");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(shown<SetPasswordViewController>(), nullptr);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_TRUE(DocumentsHandler::isEncryptedFile(QDir(pdf).filePath(files.first())));
}

TEST_F(KeyboardRoad, EveryTabsScreenNamesEveryControlAndDrawsTheFocusOnItsTabButton)
{
    ASSERT_NO_FATAL_FAILURE(enterTabs());
    for (const QString tab : {"PDFs", "Build Forms", "Settings", "Demo", "Pelora Forms"}) {
        pressByTab(named(tab), tab);
        expectAllNamed(tab);
        // Into the screen and round to the tab bar again: every stop named.
        for (int i = 0; i < 12; ++i) {
            press(Qt::Key_Tab);
            expectFocusDrawn(tab + QStringLiteral(", Tab %1").arg(i + 1));
            EXPECT_FALSE(accessibleName(QApplication::focusWidget()).trimmed().isEmpty())
                << describe(QApplication::focusWidget()).toStdString();
        }
    }
}
