// What one key must never do, and where Tab and Esc must go, through the
// whole app driven by keys alone.
#include "AccessibleTreeProbe.h"
#include "DashboardTestData.h"
#include "DocumentsHandler.h"
#include "FakeHttpServer.h"
#include "FakePlacesServer.h"
#include "FormBuilderViewController.h"
#include "KeyboardAppFixture.h"
#include "KeyboardOwnership.h"
#include "LocalSearchCompleter.h"
#include "MapViewController.h"
#include "NavigationController.h"
#include "PDFSettingsViewController.h"
#include "PeloraDatePickerView.h"
#include "PeloraDoneToolbar.h"
#include "PeloraFormEntity.h"
#include "PeloraFormViewController.h"
#include "PeloraFormVistrel.h"
#include "PeloraLabel.h"
#include "PeloraMultiPicker.h"
#include "PeloraPDFPreviewViewController.h"
#include "PeloraPDFViewController.h"
#include "PeloraPicker.h"
#include "PeloraPickerRow.h"
#include "PeloraPickerView.h"
#include "PeloraScrollView.h"
#include "PeloraTimePickerView.h"
#include "PlacesTestSupport.h"
#include "PointMeasureController.h"
#include "SearchBar.h"
#include "SearchController.h"
#include "SearchResultTableViewController.h"
#include "SectionTableView.h"
#include "SelectTemplateViewController.h"
#include "SignViewController.h"
#include "Stamp.h"
#include "StampLocalStore.h"
#include "SuggestionsTableViewController.h"
#include "TabBarController.h"
#include "Tavrix/ListTableView.h"
#include "TemplateNameViewController.h"
#include "ZwSelectionController.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

using namespace keyboard;

namespace {

std::function<bool(QWidget *)> startsWith(const QString &name)
{
    return [name](QWidget *widget) { return accessibleName(widget).trimmed().startsWith(name); };
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// The control the focus is in, or one of its parents, is of class T.
template <typename T> T *focusedIn()
{
    for (QWidget *w = focused(); w; w = w->parentWidget())
        if (auto *found = qobject_cast<T *>(w))
            return found;
    return nullptr;
}

class KeyboardFaults : public KeyboardApp {
public:
    void SetUp() override
    {
        storeTemplate(QStringLiteral("Visit"), {{QStringLiteral("Inspector"), QStringLiteral("Text box")},
                                                {QStringLiteral("Rooms"), QStringLiteral("Number box")},
                                                {QStringLiteral("Kind"), QStringLiteral("Options picker"),
                                                 {QStringLiteral("House"), QStringLiteral("Flat")}},
                                                {QStringLiteral("Arrival"), QStringLiteral("Date picker")},
                                                {QStringLiteral("Hour"), QStringLiteral("Timer picker")},
                                                {QStringLiteral("Tags"), QStringLiteral("Multi options picker"),
                                                 {QStringLiteral("Roof"), QStringLiteral("Wall")}},
                                                {QStringLiteral("Floors"), QStringLiteral("Counter button")},
                                                {QStringLiteral("Place"), QStringLiteral("Location text")},
                                                {QStringLiteral("Length"), QStringLiteral("AR measurement")},
                                                {QStringLiteral("Photo"), QStringLiteral("Add image")}});
        dashboardtest::storeForms(QStringLiteral("Visit"), 1);
        dashboardtest::makePDFFolder(QStringLiteral("Visit"), {QStringLiteral("Visit 1.pdf")});
        Stamp stamp;
        stamp.stampName = QStringLiteral("Approved");
        stamp.stampAction = QStringLiteral("Approved");
        ASSERT_FALSE(StampLocalStore().save(stamp));
    }

    void startAt(const QSize &size)
    {
        ASSERT_NO_FATAL_FAILURE(start(size));
        ASSERT_NO_FATAL_FAILURE(enterTabs());
    }

    // Esc until the tab in view shows its first screen.
    void backToTabRoot()
    {
        auto *tabs = qobject_cast<TabBarController *>(window->rootViewController());
        for (int i = 0; i < 8 && tabs; ++i) {
            auto *stack = qobject_cast<NavigationController *>(tabs->selectedViewController());
            if (KeyboardOwnership::owner(window) == nullptr && (!stack || stack->viewControllers().size() < 2))
                return;
            press(Qt::Key_Escape);
        }
    }

    // A new form of "Visit", by keys.
    void openNewForm()
    {
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Pelora Forms")), QStringLiteral("tab bar")));
        // The tab may still show screens from an earlier visit.
        backToTabRoot();
        ASSERT_NO_FATAL_FAILURE(pressByTab(startsWith(QStringLiteral("Visit,")), QStringLiteral("tile")));
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Add")), QStringLiteral("forms of Visit")));
        ASSERT_NE(shown<PeloraFormViewController>(), nullptr);
    }
    // The rows of the first template, opened by Return on it.
    void openTemplateRows()
    {
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Build Forms")), QStringLiteral("tab bar")));
        ASSERT_NE(focusList(), nullptr);
        press(Qt::Key_Return);
    }
    void openSettingsRow(const QString &title)
    {
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Settings")), QStringLiteral("tab bar")));
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(title), title));
    }
    Tavrix::ListTableView *focusList()
    {
        if (!tabTo(isA<Tavrix::ListTableView>(), 60))
            return nullptr;
        auto *list = qobject_cast<Tavrix::ListTableView *>(focused());
        // A list that got the focus by other means than Tab: Down picks the first row.
        if (!list->indexPathForSelectedRow())
            press(Qt::Key_Down);
        return list;
    }
    template <typename R> static int stored()
    {
        return static_cast<int>(RealmDBHandler::shared().database()->count<R>().value_or(-1));
    }
};

} // namespace

// Delete on a row of any list asks "Confirm delete" first; Esc or Return
// on the question keeps the row; only "Delete" takes it away. (The whole
// template goes last: the other lists show what it holds.)
TEST_F(KeyboardFaults, DeleteAsksFirstInEveryList)
{
    const QString pdf = AppPaths::documents() + QStringLiteral("/PDF/Visit/Visit 1.pdf");
    const struct {
        const char *what;
        std::function<void(KeyboardFaults &)> open;
        QString message;
        std::function<int()> stored; // what the list stands for, on disk or in the database
    } cases[] = {
        {"rows of a template", [](KeyboardFaults &t) { t.openTemplateRows(); },
         QStringLiteral("Are you sure to delete the row?"), [] { return stored<PeloraFormTemplate>(); }},
        {"forms",
         [](KeyboardFaults &t) {
             t.pressByTab(named(QStringLiteral("Pelora Forms")), QStringLiteral("tab bar"));
             t.pressByTab(startsWith(QStringLiteral("Visit,")), QStringLiteral("tile"));
         },
         QStringLiteral("Are you sure to delete the form?"), [] { return stored<PeloraFormEntity>(); }},
        {"PDFs",
         [](KeyboardFaults &t) {
             t.pressByTab(named(QStringLiteral("PDFs")), QStringLiteral("tab bar"));
             t.pressByTab(startsWith(QStringLiteral("Visit")), QStringLiteral("folder"));
         },
         QStringLiteral("Are you sure to delete the PDF?"), [pdf] { return QFileInfo::exists(pdf) ? 1 : 0; }},
        {"stamps", [](KeyboardFaults &t) { t.openSettingsRow(QStringLiteral("Stamps")); },
         QStringLiteral("Are you sure to delete the stamp?"), [] { return stored<Stamp>(); }},
        {"templates",
         [](KeyboardFaults &t) { t.pressByTab(named(QStringLiteral("Build Forms")), QStringLiteral("tab bar")); },
         QStringLiteral("Are you sure to delete the template?"), [] { return stored<PeloraFormTemplate>(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
        ASSERT_NO_FATAL_FAILURE(c.open(*this));
        Tavrix::ListTableView *list = focusList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->indexPathForSelectedRow().has_value());
        const int rows = list->numberOfRows(0);
        const int before = c.stored();
        ASSERT_GT(before, 0);

        // Asked, and kept by Esc and by Return (which is "Cancel").
        for (Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return}) {
            press(Qt::Key_Delete);
            AlertController *question = AlertController::presentedAlert();
            ASSERT_NE(question, nullptr) << "Delete took the row without asking";
            EXPECT_EQ(question->alertTitle(), QStringLiteral("Confirm delete"));
            EXPECT_EQ(question->message(), c.message);
            press(answer);
            EXPECT_EQ(AlertController::presentedAlert(), nullptr);
            EXPECT_EQ(list->numberOfRows(0), rows);
            EXPECT_EQ(c.stored(), before);
            ASSERT_TRUE(tabTo(isA<Tavrix::ListTableView>(), 60));
        }
        // "Delete" on the question takes it.
        press(Qt::Key_Delete);
        ASSERT_NE(AlertController::presentedAlert(), nullptr);
        ASSERT_TRUE(tabTo(named(QStringLiteral("Delete")), 6));
        press(Qt::Key_Return);
        EXPECT_LT(c.stored(), before);
        stop();
    }
}

// A list that has the focus, however it got it (a screen opened by Return,
// the list read anew after a lock), has a current row: a screen reader is
// on it, and Return, Delete and the menu key act on it at once.
TEST_F(KeyboardFaults, AListWithTheFocusHasACurrentRow)
{
    const struct {
        const char *what;
        std::function<void(KeyboardFaults &)> open;
    } cases[] = {
        {"rows of a template opened by Return",
         [](KeyboardFaults &t) {
             t.openTemplateRows();
             settle(1.1);
         }},
        {"stamps opened by Return", [](KeyboardFaults &t) { t.openSettingsRow(QStringLiteral("Stamps")); }},
        {"PDFs after one was locked",
         [](KeyboardFaults &t) {
             // A PDF that can be locked.
             const QString pdf = AppPaths::documents() + QStringLiteral("/PDF/Visit/Visit 1.pdf");
             QFile::remove(pdf);
             ASSERT_TRUE(QFile::copy(QStringLiteral(PELORA_FIXTURES_DIR "/pdf/preview_text_and_photo.pdf"), pdf));
             t.pressByTab(named(QStringLiteral("PDFs")), QStringLiteral("tab bar"));
             t.pressByTab(startsWith(QStringLiteral("Visit")), QStringLiteral("folder"));
             Tavrix::ListTableView *list = t.focusList();
             ASSERT_NE(list, nullptr);
             press(Qt::Key_Menu);
             auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
             ASSERT_NE(menu, nullptr);
             for (int i = 0; i < 6 && !(menu->activeAction() && menu->activeAction()->text() == "More"); ++i)
                 press(Qt::Key_Down);
             ASSERT_NE(menu->activeAction(), nullptr);
             press(Qt::Key_Return);
             ASSERT_TRUE(tabTo(named(QStringLiteral("Lock PDF")), 8));
             press(Qt::Key_Return);
             // The password, and again to confirm it.
             for (int field = 0; field < 2; ++field) {
                 ASSERT_TRUE(tabTo(isA<QLineEdit>(), 8));
                 type(QStringLiteral("s3cret"));
                 press(Qt::Key_Tab);
             }
             ASSERT_TRUE(tabTo(named(QStringLiteral("Save")), 8));
             press(Qt::Key_Return);
             settle(1.1);
             ASSERT_EQ(KeyboardOwnership::owner(t.window), nullptr) << "the password screen stays";
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
        ASSERT_NO_FATAL_FAILURE(c.open(*this));
        auto *list = qobject_cast<Tavrix::ListTableView *>(focused());
        ASSERT_NE(list, nullptr) << describe(focused()).toStdString();
        // The reader's row is the keyboard's.
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(list)->focusChild();
        ASSERT_NE(row, nullptr) << "the list has no current row";
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_TRUE(row->state().focused);
        EXPECT_TRUE(row->state().selected);
        // The menu key opens its menu at once.
        press(Qt::Key_Menu);
        EXPECT_NE(qobject_cast<QMenu *>(QApplication::activePopupWidget()), nullptr) << "the menu key did nothing";
        press(Qt::Key_Escape);
        stop();
    }
}

// A PDF row's menu, opened by the menu key or by Shift+F10, is read by a
// screen reader while it is open: a popup menu among the application's
// children (the application its parent), its entries by their names, the
// current one the node a reader finds focused; Esc gives the keyboard back
// to the row.
TEST_F(KeyboardFaults, ARowsMenuIsAPopupMenuAReaderReadsWhileItIsOpen)
{
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"the menu key", Qt::Key_Menu, Qt::NoModifier}, {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("PDFs")), QStringLiteral("tab bar")));
    ASSERT_NO_FATAL_FAILURE(pressByTab(startsWith(QStringLiteral("Visit")), QStringLiteral("folder")));
    Tavrix::ListTableView *list = focusList();
    ASSERT_NE(list, nullptr);
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    for (const auto &k : keys) {
        SCOPED_TRACE(k.what);
        press(k.key, k.modifiers);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        QAccessibleInterface *read = nullptr;
        for (int i = 0; i < application->childCount(); ++i)
            if (QAccessibleInterface *child = application->child(i); child && child->object() == menu) {
                read = child;
                EXPECT_EQ(application->indexOfChild(child), i);
            }
        ASSERT_NE(read, nullptr) << "the open menu is not among the application's children";
        EXPECT_EQ(read->role(), QAccessible::PopupMenu);
        EXPECT_EQ(read->parent(), application);
        QStringList entries;
        QStringList focusedEntries;
        for (int i = 0; i < read->childCount(); ++i) {
            QAccessibleInterface *entry = read->child(i);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->role(), QAccessible::MenuItem);
            entries.append(entry->text(QAccessible::Name));
            if (entry->state().focused)
                focusedEntries.append(entry->text(QAccessible::Name));
        }
        EXPECT_EQ(entries, QStringList({"Delete", "More", "Rename", "Email"}));
        EXPECT_EQ(focusedEntries, QStringList{"Delete"});
        EXPECT_TRUE(accessibletree::readerFindsTheFocus());
        const QList<QAccessibleInterface *> focusedNodes = accessibletree::focusedNodes();
        ASSERT_FALSE(focusedNodes.isEmpty());
        EXPECT_EQ(focusedNodes.last()->parent(), read) << accessibletree::describe(focusedNodes.last()).toStdString();
        EXPECT_EQ(focusedNodes.last()->text(QAccessible::Name), QStringLiteral("Delete"));
        press(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(focused(), list);
        EXPECT_TRUE(accessibletree::readerFindsTheFocus());
    }
}

namespace {

QLineEdit *fieldWithPlaceholder(QWidget *root, const QString &placeholder)
{
    for (QLineEdit *field : root->findChildren<QLineEdit *>())
        if (field->isVisible() && field->placeholderText() == placeholder)
            return field;
    return nullptr;
}

// The editing of field ended (its Done bar went) and the focus stayed on
// it: a screen reader is on the field, by its name.
void expectEditingEndedOn(QWidget *field, const QString &name)
{
    EXPECT_EQ(PeloraDoneToolbar::shownFor(field), nullptr) << "the editing goes on";
    EXPECT_TRUE(field->hasFocus()) << "the focus went to " << describe(focused()).toStdString();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
    EXPECT_TRUE(face->state().focused);
    EXPECT_EQ(face->text(QAccessible::Name), name);
}

} // namespace

// Esc closes what is open (a picker, the editing of a field, keeping what
// was typed and the focus) and stays on the screen; only an Esc with
// nothing open leaves.
TEST_F(KeyboardFaults, EscClosesTheInnermostThingAndKeepsWhatWasTyped)
{
    // The place typed, its editing over, the focus still on it.
    const auto placeKept = [] {
        auto *field = qobject_cast<QTextEdit *>(focused());
        ASSERT_NE(field, nullptr) << describe(focused()).toStdString();
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Pier 4"));
        expectEditingEndedOn(field, QStringLiteral("Place"));
    };
    const struct {
        const char *what;
        // Opens the screen and the thing; the screen is what must stay.
        std::function<ViewController *(KeyboardFaults &)> open;
        // What must still be there after the one Esc.
        std::function<void()> kept;
    } cases[] = {
        {"a number typed",
         [](KeyboardFaults &t) -> ViewController * {
             t.openNewForm();
             EXPECT_TRUE(tabTo(named(QStringLiteral("Rooms"))));
             type(QStringLiteral("4"));
             press(Qt::Key_Backspace);
             type(QStringLiteral("5"));
             return t.shown<PeloraFormViewController>();
         },
         [] {
             auto *field = qobject_cast<QLineEdit *>(
                 [] {
                     for (QWidget *w : QApplication::allWidgets())
                         if (w->isVisible() && accessibleName(w) == QStringLiteral("Rooms") && qobject_cast<QLineEdit *>(w))
                             return w;
                     return static_cast<QWidget *>(nullptr);
                 }());
             ASSERT_NE(field, nullptr);
             EXPECT_EQ(field->text(), QStringLiteral("5"));
             expectEditingEndedOn(field, QStringLiteral("Rooms"));
         }},
        {"a place typed",
         [](KeyboardFaults &t) -> ViewController * {
             t.openNewForm();
             EXPECT_TRUE(tabTo(named(QStringLiteral("Place"))));
             type(QStringLiteral("Pier 4"));
             return t.shown<PeloraFormViewController>();
         },
         placeKept},
        {"an option picker open, in its list",
         [](KeyboardFaults &t) -> ViewController * {
             t.openNewForm();
             EXPECT_TRUE(tabTo(named(QStringLiteral("Kind"))));
             press(Qt::Key_Return);
             press(Qt::Key_Tab);
             EXPECT_NE(focusedIn<PeloraPickerView>(), nullptr);
             return t.shown<PeloraFormViewController>();
         },
         [] {
             auto *row = focusedIn<PeloraPicker>();
             ASSERT_NE(row, nullptr) << describe(focused()).toStdString();
             EXPECT_FALSE(row->isPickerOpen());
         }},
        {"a date picker open, in its calendar",
         [](KeyboardFaults &t) -> ViewController * {
             t.openNewForm();
             EXPECT_TRUE(tabTo(named(QStringLiteral("Arrival"))));
             press(Qt::Key_Return);
             press(Qt::Key_Tab);
             EXPECT_NE(focusedIn<PeloraDatePickerView>(), nullptr) << describe(focused()).toStdString();
             return t.shown<PeloraFormViewController>();
         },
         [] {
             auto *row = focusedIn<PeloraPickerRow>();
             ASSERT_NE(row, nullptr) << describe(focused()).toStdString();
             EXPECT_FALSE(row->isPickerOpen());
         }},
        {"a time picker open, in its clock",
         [](KeyboardFaults &t) -> ViewController * {
             t.openNewForm();
             EXPECT_TRUE(tabTo(named(QStringLiteral("Hour"))));
             press(Qt::Key_Return);
             press(Qt::Key_Tab);
             EXPECT_NE(focusedIn<PeloraTimePickerView>(), nullptr) << describe(focused()).toStdString();
             return t.shown<PeloraFormViewController>();
         },
         [] {
             auto *row = focusedIn<PeloraPickerRow>();
             ASSERT_NE(row, nullptr) << describe(focused()).toStdString();
             EXPECT_FALSE(row->isPickerOpen());
         }},
        {"a place typed, on its own button of the Done bar",
         [](KeyboardFaults &t) -> ViewController * {
             t.openNewForm();
             EXPECT_TRUE(tabTo(named(QStringLiteral("Place"))));
             type(QStringLiteral("Pier 4"));
             press(Qt::Key_Tab);
             EXPECT_EQ(accessibleName(focused()), QStringLiteral("Search location"));
             return t.shown<PeloraFormViewController>();
         },
         placeKept},
        {"an e-mail subject typed",
         [](KeyboardFaults &t) -> ViewController * {
             t.openSettingsRow(QStringLiteral("Email configuration"));
             QLineEdit *subject = fieldWithPlaceholder(t.window, QStringLiteral("Subject"));
             EXPECT_NE(subject, nullptr);
             if (!subject)
                 return nullptr;
             EXPECT_TRUE(tabTo([subject](QWidget *w) { return w == subject; }));
             type(QStringLiteral("Visit report"));
             for (QWidget *w = subject; w; w = w->parentWidget())
                 if (auto *screen = qobject_cast<ViewController *>(w))
                     return screen;
             return nullptr;
         },
         [] {
             QLineEdit *subject = nullptr;
             for (QWidget *w : QApplication::allWidgets())
                 if (auto *field = qobject_cast<QLineEdit *>(w);
                     field && field->isVisible() && field->placeholderText() == QStringLiteral("Subject"))
                     subject = field;
             ASSERT_NE(subject, nullptr);
             EXPECT_EQ(subject->text(), QStringLiteral("Visit report"));
             EXPECT_TRUE(subject->hasFocus()) << "the focus went from the field";
         }},
    };
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<ViewController> screen = c.open(*this);
        ASSERT_NE(screen, nullptr);
        press(Qt::Key_Escape);
        EXPECT_TRUE(screen && screen->isVisible()) << "one Esc left the screen";
        c.kept();
        // Nothing open any more: Esc goes back.
        for (int i = 0; i < 2 && screen && screen->isVisible(); ++i)
            press(Qt::Key_Escape);
        EXPECT_FALSE(screen && screen->isVisible()) << "Esc with nothing open stays";
        settle();
    }
}

// A presented screen keeps Tab to its own controls, every button of its bar
// among them, and Esc presses its Cancel; the screen under it stays.
TEST_F(KeyboardFaults, TabGoesRoundAPresentedScreenAndEscCancelsIt)
{
    const struct {
        const char *what;
        std::function<void(KeyboardFaults &)> open;
        QStringList barButtons; // accessible names Tab must reach
    } cases[] = {
        {"the naming of a new template",
         [](KeyboardFaults &t) {
             t.pressByTab(named(QStringLiteral("Build Forms")), QStringLiteral("tab bar"));
             t.pressByTab(named(QStringLiteral("Add")), QStringLiteral("templates"));
         },
         {QStringLiteral("Cancel")}},
        {"the choice of a template for a new form",
         [](KeyboardFaults &t) {
             t.pressByTab(named(QStringLiteral("Pelora Forms")), QStringLiteral("tab bar"));
             t.pressByTab(startsWith(QStringLiteral("All Forms")), QStringLiteral("tile"));
             t.pressByTab(named(QStringLiteral("Add")), QStringLiteral("all forms"));
         },
         {QStringLiteral("Cancel")}},
        {"the preview of a PDF to be made",
         [](KeyboardFaults &t) {
             t.openNewForm();
             ASSERT_TRUE(tabTo(named(QStringLiteral("Inspector"))));
             type(QStringLiteral("Ada"));
             t.pressByTab(named(QStringLiteral("Export PDF")), QStringLiteral("form"));
             t.pressByTab(named(QStringLiteral("Preview")), QStringLiteral("signature"));
             ASSERT_TRUE(QTest::qWaitFor([&t] { return t.shown<PeloraPDFViewController>() != nullptr; }, 30000));
             settle();
         },
         {QStringLiteral("Cancel")}},
        {"the place search",
         [](KeyboardFaults &t) {
             t.openNewForm();
             ASSERT_TRUE(tabTo(named(QStringLiteral("Place"))));
             press(Qt::Key_Tab);
             ASSERT_EQ(accessibleName(focused()), QStringLiteral("Search location"));
             press(Qt::Key_Return);
         },
         {QStringLiteral("Cancel")}},
        {"the measuring screen",
         [](KeyboardFaults &t) {
             t.openNewForm();
             ASSERT_TRUE(tabTo(named(QStringLiteral("Length"))));
             press(Qt::Key_Tab);
             ASSERT_EQ(accessibleName(focused()), QStringLiteral("AR Measure"));
             press(Qt::Key_Return);
         },
         {QStringLiteral("Cancel")}},
    };
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.open(*this));
        QPointer<QWidget> owner = KeyboardOwnership::owner(window);
        ASSERT_NE(owner, nullptr) << "nothing presented";
        QSet<QWidget *> reached;
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            press(Qt::Key_Tab);
            QWidget *now = focused();
            ASSERT_NE(now, nullptr);
            EXPECT_TRUE(owner->isAncestorOf(now)) << "Tab left it for " << describe(now).toStdString();
            reached.insert(now);
            names.append(accessibleName(now));
        }
        // Every control of it is reached, in a ring.
        for (QWidget *stop : owner->findChildren<QWidget *>()) {
            if (stop->isVisible() && stop->isEnabled() && (stop->focusPolicy() & Qt::TabFocus) && !stop->focusProxy()) {
                EXPECT_TRUE(reached.contains(stop)) << describe(stop).toStdString() << " never reached; Tab went "
                                                    << names.join(", ").toStdString();
            }
        }
        for (const QString &button : c.barButtons)
            EXPECT_TRUE(names.contains(button)) << button.toStdString() << " never took the focus: "
                                                << names.join(", ").toStdString();
        // Esc until it is gone: at most one for a field being edited.
        for (int i = 0; i < 2 && owner && owner->isVisible(); ++i)
            press(Qt::Key_Escape);
        EXPECT_FALSE(owner && owner->isVisible()) << "Esc did not cancel it";
        EXPECT_EQ(KeyboardOwnership::owner(window), nullptr);
        backToTabRoot();
        settle();
    }
}

namespace {

// The two window sizes the phone layout is tried at.
class KeyboardFaultsAtSize : public KeyboardFaults, public ::testing::WithParamInterface<QSize> {};

std::string sizeName(const ::testing::TestParamInfo<QSize> &info)
{
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(KeyboardSizes, KeyboardFaultsAtSize, ::testing::Values(QSize(320, 480), QSize(390, 844)), sizeName);

// Whatever Tab gives the focus to is in view: the form's last rows and its
// buttons, the signature screen's "Generate PDF", the settings menu down to
// "Save settings"; and after the splash the focus is on a control in view.
TEST_P(KeyboardFaultsAtSize, WhatTakesTheFocusIsInView)
{
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam()));
    ASSERT_NE(focused(), nullptr) << "nothing has the focus after the splash";
    EXPECT_TRUE(focusInView()) << "after the splash";

    const struct {
        const char *what;
        std::function<void(KeyboardFaults &)> open;
        QStringList mustReach;
    } cases[] = {
        {"a new form", [](KeyboardFaults &t) { t.openNewForm(); },
         {QStringLiteral("Increase Floors, 0"), QStringLiteral("Add a picture"), QStringLiteral("Save"), QStringLiteral("Export PDF")}},
        {"the signature screen",
         [](KeyboardFaults &t) {
             t.openNewForm();
             ASSERT_TRUE(tabTo(named(QStringLiteral("Inspector"))));
             type(QStringLiteral("Ada"));
             t.pressByTab(named(QStringLiteral("Export PDF")), QStringLiteral("form"));
             ASSERT_NE(t.shown<SignViewController>(), nullptr);
         },
         {QStringLiteral("Generate PDF")}},
        {"the settings menu",
         [](KeyboardFaults &t) {
             t.pressByTab(named(QStringLiteral("Settings")), QStringLiteral("tab bar"));
             t.backToTabRoot();
         },
         {QStringLiteral("Stamps"), QStringLiteral("Save settings")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.open(*this));
        QStringList reached;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            ASSERT_NE(focused(), nullptr);
            reached.append(accessibleName(focused()));
            EXPECT_TRUE(focusInView()) << "Tab " << i + 1;
        }
        for (const QString &name : c.mustReach)
            EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " not reached";
        ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Pelora Forms")), QStringLiteral("tab bar")));
        backToTabRoot();
    }
}

namespace {

// What shows at the middle of the focused control is the control itself,
// not something drawn over it.
::testing::AssertionResult focusNotCovered()
{
    QWidget *focus = focused();
    if (!focus)
        return ::testing::AssertionSuccess();
    QWidget *window = focus->window();
    const QPoint middle = focus->mapTo(window, focus->rect().center());
    QWidget *shown = window->childAt(middle);
    if (shown && (shown == focus || focus->isAncestorOf(shown)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(focus).toStdString() << " lies under "
                                         << describe(shown).toStdString();
}

// The Tab stops inside owner now: what a round must reach.
QSet<QWidget *> tabStops(QWidget *owner)
{
    QSet<QWidget *> stops;
    for (QWidget *w : owner->findChildren<QWidget *>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            stops.insert(w);
    return stops;
}

// The place search's completions of what was just typed, once the typing
// pause is over, are on screen.
bool completionsShown(SearchResultTableViewController *search)
{
    MainScheduler::advance(LocalSearchCompleter::typingPause);
    return PlacesTest::waitFor([&] {
        return search->searchController()->showsResults() && search->suggestionController()->tableView() &&
               search->suggestionController()->tableView()->numberOfRows() > 0;
    });
}

// rounds Tab rounds of owner, each reaching every stop, each stop seen.
void expectTabRounds(QWidget *owner, int rounds, const QString &when)
{
    const QSet<QWidget *> stops = tabStops(owner);
    for (int round = 1; round <= rounds; ++round) {
        QSet<QWidget *> reached;
        QStringList went;
        QStringList heard; // what a reader says at each stop
        for (qsizetype i = 0; i < stops.size(); ++i) {
            press(Qt::Key_Tab);
            reached.insert(focused());
            went.append(describe(focused()));
            heard.append(accessibleName(focused()));
            EXPECT_TRUE(accessibletree::readerFindsTheFocus()) << when.toStdString() << ", round " << round;
            EXPECT_TRUE(focusNotCovered()) << when.toStdString();
            EXPECT_TRUE(focusInView()) << when.toStdString();
            // A list of rows is entered on one, for a reader and for Return.
            if (auto *view = qobject_cast<QAbstractItemView *>(focused()); view && view->model()->rowCount() > 0) {
                QAccessibleInterface *current = QAccessible::queryAccessibleInterface(view)->focusChild();
                EXPECT_TRUE(current && current->role() == QAccessible::ListItem)
                    << when.toStdString() << ": " << describe(view).toStdString() << " has no current row";
            }
        }
        EXPECT_EQ(reached, stops) << when.toStdString() << ", round " << round << ": " << went.join(", ").toStdString();
        if (round == 1)
            std::printf("[ round    ] %s: %lld Tab stops: %s\n", qPrintable(when), static_cast<long long>(stops.size()),
                        qPrintable(heard.join(QStringLiteral(" | "))));
    }
}

} // namespace

// The place search by keys alone, from the form's row to the place taken:
// every Tab round goes through every control in sight, "Cancel" and "Use
// Location" among them, with the completions open, after a search, after
// an answer that comes while the focus is on a bar button, and back from
// the map, and at every stop a reader finds the focus where it is; the
// field keeps the focus through the Return that takes a completion; "Use
// Location" by keys puts the place in the row.
TEST_P(KeyboardFaultsAtSize, APlaceIsSearchedAndTakenByKeysAlone)
{
    FakePlacesServer geocoder;
    PlacesTest::ScopedPlaceProvider provider{geocoder.configuration()};
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(openNewForm());
    keysPressed() = 0;
    ASSERT_TRUE(tabTo(named(QStringLiteral("Place"))));
    const int toRow = keysPressed();
    QPointer<QTextEdit> place = qobject_cast<QTextEdit *>(focused());
    ASSERT_NE(place, nullptr);
    press(Qt::Key_Tab);
    ASSERT_EQ(accessibleName(focused()), QStringLiteral("Search location"));
    press(Qt::Key_Return);
    QPointer<QWidget> owner = KeyboardOwnership::owner(window);
    ASSERT_NE(owner, nullptr);
    auto *search = owner->findChild<SearchResultTableViewController *>();
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(accessibleName(focused()), QStringLiteral("Search for a place"));

    type(QStringLiteral("tate mo"));
    ASSERT_TRUE(completionsShown(search));
    settle();
    const int typed = keysPressed();
    ASSERT_NO_FATAL_FAILURE(expectTabRounds(owner, 2, QStringLiteral("the completions open")));
    keysPressed() = typed;

    // A completion by Down and Return in the field, as desktop completion
    // lists are used: the field keeps the focus, for the keys and for a
    // reader, from the Return on, while the place is searched and after.
    ASSERT_TRUE(tabTo(named(QStringLiteral("Search for a place")), 8));
    QWidget *field = focused();
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), field);
    EXPECT_TRUE(accessibletree::readerFindsTheFocus()) << "a completion chosen by Down";
    press(Qt::Key_Return);
    EXPECT_FALSE(search->searchController()->showsResults());
    EXPECT_EQ(focused(), field) << describe(focused()).toStdString();
    EXPECT_TRUE(accessibletree::readerFindsTheFocus()) << "a completion taken by Return";
    ASSERT_TRUE(PlacesTest::waitFor([&] { return search->isUseLocationEnabled(); }));
    settle();
    EXPECT_EQ(focused(), field) << describe(focused()).toStdString();
    EXPECT_TRUE(accessibletree::readerFindsTheFocus()) << "the place found";
    const int searched = keysPressed();
    ASSERT_NO_FATAL_FAILURE(expectTabRounds(owner, 3, QStringLiteral("a search answered")));

    // A search answered while a bar button has the focus leaves it on the
    // bar: on "Cancel", also from "Use Location", which is off meanwhile.
    for (const QString &button : {QStringLiteral("Cancel"), QStringLiteral("Use Location")}) {
        ASSERT_TRUE(tabTo(named(button), 8));
        search->searchBarSearchButtonClicked();
        ASSERT_TRUE(PlacesTest::waitFor([&] { return search->isUseLocationEnabled(); }));
        settle();
        EXPECT_EQ(accessibleName(focused()), QStringLiteral("Cancel"))
            << "searched on " << button.toStdString() << ", the focus went to " << describe(focused()).toStdString();
        ASSERT_NO_FATAL_FAILURE(expectTabRounds(owner, 1, QStringLiteral("answered on ") + button));
    }

    // The map of the place, and back.
    ASSERT_TRUE(tabTo(isA<QListWidget>(), 8));
    press(Qt::Key_Return);
    ASSERT_NE(owner->findChild<MapViewController *>(), nullptr);
    press(Qt::Key_Escape);
    ASSERT_NO_FATAL_FAILURE(expectTabRounds(owner, 2, QStringLiteral("back from the map")));
    keysPressed() = searched;

    // "Use Location" by keys: the first place found is the row's.
    ASSERT_TRUE(search->places() && !search->places()->isEmpty());
    const MapItem first = search->places()->first();
    const QString taken = first.name.value_or(QString()) + QStringLiteral(",\n") +
                          first.placemark.formattedAddress().value_or(QString());
    ASSERT_TRUE(taken.startsWith(QStringLiteral("Tate Modern"))) << taken.toStdString();
    ASSERT_TRUE(tabTo(named(QStringLiteral("Use Location")), 8));
    press(Qt::Key_Return);
    EXPECT_TRUE(PlacesTest::waitFor([&] { return KeyboardOwnership::owner(window) == nullptr; }));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->toPlainText(), taken);
    std::printf("[ keys     ] the place search at %dx%d: %d keys from the form's first field to the place taken "
                "(%d to the Place row, %d to the search and typed, %d to a completion and Return, %d to Use "
                "Location and Return)\n",
                GetParam().width(), GetParam().height(), keysPressed(), toRow, typed - toRow, searched - typed,
                keysPressed() - searched);
}

// A completion taken by keys, from its list (Tab, then Return) or from the
// field (Down, then Return): the focus is back in the search field at once,
// for the keys and for a reader, and stays there once the place is found;
// the next Return searches again, it does not cancel the search. A
// completion chosen by Down in the field is named by the focused field's
// description (a reader says its change) until the list goes.
TEST_P(KeyboardFaultsAtSize, ACompletionTakenByKeysLeavesTheFocusInTheSearchField)
{
    FakePlacesServer geocoder;
    PlacesTest::ScopedPlaceProvider provider{geocoder.configuration()};
    ASSERT_NO_FATAL_FAILURE(startAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(openNewForm());
    ASSERT_TRUE(tabTo(named(QStringLiteral("Search location"))));
    press(Qt::Key_Return);
    QPointer<QWidget> owner = KeyboardOwnership::owner(window);
    ASSERT_NE(owner, nullptr);
    auto *search = owner->findChild<SearchResultTableViewController *>();
    ASSERT_NE(search, nullptr);
    QWidget *field = search->searchController()->searchBar()->searchField();
    ASSERT_EQ(focused(), field);

    const struct {
        const char *how;
        Qt::Key toCompletion;
    } ways[] = {
        {"Tab to the list, then Return", Qt::Key_Tab},
        {"Down in the field, then Return", Qt::Key_Down},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("tate mo"));
        ASSERT_TRUE(completionsShown(search));
        settle();
        ASSERT_EQ(focused(), field);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(reader, nullptr);
        const QString described = reader->text(QAccessible::Description);
        press(way.toCompletion);
        if (way.toCompletion == Qt::Key_Down) {
            const QString chosen = search->suggestionController()->tableView()->rowText(0);
            EXPECT_TRUE(chosen.startsWith(QStringLiteral("Tate Modern"))) << chosen.toStdString();
            EXPECT_EQ(reader->text(QAccessible::Description), chosen);
        }
        press(Qt::Key_Return);
        EXPECT_FALSE(search->searchController()->showsResults());
        EXPECT_EQ(reader->text(QAccessible::Description), described);
        EXPECT_EQ(focused(), field) << describe(focused()).toStdString();
        EXPECT_TRUE(accessibletree::readerFindsTheFocus()) << "a completion taken";
        ASSERT_TRUE(PlacesTest::waitFor([&] { return search->isUseLocationEnabled(); }));
        settle();
        EXPECT_EQ(focused(), field) << "the place found: " << describe(focused()).toStdString();
        EXPECT_TRUE(search->places() && !search->places()->isEmpty() &&
                    search->places()->first().name.value_or(QString()).startsWith(QStringLiteral("Tate Modern")));

        press(Qt::Key_Return);
        EXPECT_EQ(KeyboardOwnership::owner(window), owner.data()) << "the next Return ended the search";
        EXPECT_EQ(focused(), field) << describe(focused()).toStdString();
        ASSERT_TRUE(PlacesTest::waitFor([&] { return search->isUseLocationEnabled(); }));
        settle();
    }
}

// After a picker sheet's "Done" the focus is back on its row, in view.
TEST_F(KeyboardFaults, APickerSheetsDoneGivesTheFocusBackToItsRowInView)
{
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(320, 480)));
    ASSERT_NO_FATAL_FAILURE(openNewForm());
    ASSERT_TRUE(tabTo(named(QStringLiteral("Tags"))));
    auto *row = qobject_cast<PeloraMultiPicker *>(focused());
    ASSERT_NE(row, nullptr);
    press(Qt::Key_Return);
    ASSERT_NE(shown<ZwSelectionController>(), nullptr);
    // The form scrolls under the sheet: the row must be brought back.
    if (auto *scroll = PeloraScrollView::enclosing(row))
        scroll->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(tabTo(isA<QListWidget>(), 10));
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_EQ(shown<ZwSelectionController>(), nullptr);
    EXPECT_EQ(focused(), row) << describe(focused()).toStdString();
    EXPECT_TRUE(focusInView());
}

// "Save settings" stores the menu and rebuilds it: the focus stays on the
// button and the rows still open their screens. Back from a setting's
// screen (the menu rebuilt from what is stored) the focus is on the row that
// opened it and the menu is where it was.
TEST_F(KeyboardFaults, TheSettingsMenuKeepsItsPlaceAndItsRowsWork)
{
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(320, 480)));
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Settings")), QStringLiteral("tab bar")));
    auto *menu = shown<PDFSettingsViewController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Save settings")), QStringLiteral("menu")));
    settle();
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Save settings")) << describe(focused()).toStdString();

    ASSERT_TRUE(tabTo(named(QStringLiteral("Stamps")), 40, true));
    const int scroll = menu->form()->verticalScrollBar()->value();
    EXPECT_GT(scroll, 0) << "the row is far enough down to need the menu scrolled";
    press(Qt::Key_Return);
    ASSERT_EQ(shown<PDFSettingsViewController>(), nullptr) << "the row opened nothing after Save settings";
    press(Qt::Key_Escape);
    ASSERT_EQ(shown<PDFSettingsViewController>(), menu);
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Stamps")) << describe(focused()).toStdString();
    EXPECT_EQ(menu->form()->verticalScrollBar()->value(), scroll);
    EXPECT_TRUE(focusInView());
}

// In the row editor "Options" comes after the kind, before "Save".
TEST_F(KeyboardFaults, TheRowEditorsOptionsComeBeforeSave)
{
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Build Forms")), QStringLiteral("tab bar")));
    ASSERT_NE(focusList(), nullptr);
    press(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("Add")), QStringLiteral("rows of Visit")));
    ASSERT_NE(shown<FormBuilderViewController>(), nullptr);
    type(QStringLiteral("Colour"));
    ASSERT_TRUE(tabTo(isA<PeloraPickerRow>()));
    press(Qt::Key_Return);
    press(Qt::Key_Tab);
    type(QStringLiteral("O")); // "Options picker"
    press(Qt::Key_Return);
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        order.append(accessibleName(focused()));
    }
    const auto options = order.indexOf(QStringLiteral("Options"));
    const auto save = order.indexOf(QStringLiteral("Save"));
    ASSERT_GE(options, 0) << order.join(", ").toStdString();
    EXPECT_LT(options, save) << order.join(", ").toStdString();
}

// Return on a closed option picker opens it and chooses nothing; Return in
// its list chooses the option the list is on.
TEST_F(KeyboardFaults, ReturnOnAnInlinePickerOpensItWithoutChoosing)
{
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
    ASSERT_NO_FATAL_FAILURE(openNewForm());
    ASSERT_TRUE(tabTo(named(QStringLiteral("Kind"))));
    auto *picker = qobject_cast<PeloraPicker *>(focused());
    ASSERT_NE(picker, nullptr);
    press(Qt::Key_Return);
    EXPECT_TRUE(picker->isPickerOpen());
    EXPECT_EQ(picker->rowTitle()->text(), PeloraPicker::placeholderText());
    EXPECT_FALSE(picker->inputTemplate()->checkedInValue().has_value());
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_FALSE(picker->isPickerOpen());
    EXPECT_EQ(picker->inputTemplate()->checkedInValue(), QStringLiteral("House"));
    EXPECT_EQ(focused(), picker);
}

// Esc leaves a PDF's preview opened from its folder, locked or not (a
// locked one asks its password first: Esc answers "Cancel").
TEST_F(KeyboardFaults, EscLeavesThePreviewOfAPDF)
{
    const QString folder = AppPaths::documents() + QStringLiteral("/PDF/Visit/");
    QFile::remove(folder + QStringLiteral("Visit 1.pdf"));
    for (const QString &name : {QStringLiteral("Locked.pdf"), QStringLiteral("Open.pdf")})
        ASSERT_TRUE(QFile::copy(QStringLiteral(PELORA_FIXTURES_DIR "/pdf/preview_text_and_photo.pdf"), folder + name));
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Locked.pdf"), QStringLiteral("Visit"), QStringLiteral("s3cret")));
    ASSERT_NO_FATAL_FAILURE(startAt(QSize(390, 844)));
    ASSERT_NO_FATAL_FAILURE(pressByTab(named(QStringLiteral("PDFs")), QStringLiteral("tab bar")));
    ASSERT_NO_FATAL_FAILURE(pressByTab(startsWith(QStringLiteral("Visit")), QStringLiteral("folder")));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        Tavrix::ListTableView *list = focusList();
        ASSERT_NE(list, nullptr);
        if (row == 1)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        QPointer<PeloraPDFPreviewViewController> preview = shown<PeloraPDFPreviewViewController>();
        ASSERT_NE(preview, nullptr);
        // The password, when asked, is answered "Cancel" by the first Esc.
        for (int i = 0; i < 2 && preview && preview->isVisible(); ++i)
            press(Qt::Key_Escape);
        EXPECT_FALSE(preview && preview->isVisible()) << "Esc stays on the preview";
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    }
}
