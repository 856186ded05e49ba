/*
 * Exercises a list row's swipe actions end to end. ListTableViewDelegate chooses the action set
 * from the row's name and formName and gives each action a style, colour and 30-point image. A
 * swiped button or context-menu entry calls the matching list closure with the row's IndexPath and
 * writes one trace line. The keyboard reaches the same actions, and the Delete key and
 * keyboard-chosen Delete go through the table's delete question. ClosureLog replaces the list's
 * closures with recorders, buttonOf finds a revealed button by object name, and rowWith builds
 * rows that vary only in name and formName.
 */
#include "Tavrix/ActionImages.h"
#include "Tavrix/ListTableViewDelegate.h"
#include "Tavrix/SwipeActionButton.h"
#include "DesktopKeys.h"
#include "TavrixTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

using namespace TavrixTest;
using Style = Tavrix::ContextualAction::Style;

namespace {

// Starts from an empty name and inputType, then sets name and formName, either of which may be
// absent; these are the two fields the cases vary.
ListUIModelPtr rowWith(std::optional<QString> name, std::optional<QString> formName)
{
    auto row = std::make_shared<ListUIModel>(QString(), QString());
    row->name = std::move(name);
    row->formName = std::move(formName);
    return row;
}

// Keeps the action order, so the set and its order are compared in one check.
QStringList titlesOf(const Tavrix::SwipeActionsConfiguration &configuration)
{
    QStringList titles;
    for (const Tavrix::ContextualAction &action : configuration.actions)
        titles.append(action.title);
    return titles;
}

// What the closures of a list received, as "closure [section, row]".
struct ClosureLog {
    // Overwrites all seven action closures of the list, so any closure the list calls, expected or
    // not, shows up in calls.
    void attach(Tavrix::VistrelBase *list)
    {
        // The closures capture this, so the log must stay alive for as long as the list can call
        // them.
        const auto recorder = [this](const char *name) {
            return [this, name](const IndexPath &path) {
                // Produces entries such as "delete [0, 1]", using IndexPath's own text form.
                calls.append(QStringLiteral("%1 %2").arg(QLatin1String(name), path.toString()));
            };
        };
        list->deleteAction = recorder("delete");
        list->copyAction = recorder("copy");
        list->editAction = recorder("edit");
        list->emailAction = recorder("email");
        list->moreAction = recorder("more");
        list->syncAction = recorder("sync");
        list->setPasswordAction = recorder("setPassword");
    }
    QStringList calls;
};

Tavrix::SwipeActionButton *buttonOf(Tavrix::ListTableRow *row, const QString &title)
{
    // A revealed button carries the object name "swipeAction:<title>", for example
    // "swipeAction:Delete". findChild returns null when the row has no such button.
    return row->findChild<Tavrix::SwipeActionButton *>(QStringLiteral("swipeAction:%1").arg(title));
}

} // namespace

TEST(RowActionsTest, ActionSetFollowsTheRow)
{
    const QStringList pdf{"Delete", "More", "Rename", "Email"};
    const QStringList form{"Delete", "Copy", "Rename"};
    const QStringList plain{"Delete"};
    struct Case {
        const char *what;
        std::optional<QString> name;
        std::optional<QString> formName;
        QStringList titles;
    };
    // The cases fix the rule. A name ending in ".pdf", in any case, gives the PDF set, but a bare
    // ".pdf" or ".pdf" earlier in the name does not. Any formName, even an empty one, gives the
    // form set and wins over a PDF-like name. Everything else gets Delete alone.
    const Case cases[] = {
        {"a PDF file", QStringLiteral("Report.pdf"), std::nullopt, pdf},
        {"an imported Scan.PDF", QStringLiteral("Scan.PDF"), std::nullopt, pdf},
        {"a mixed-case .Pdf", QStringLiteral("Site.Pdf"), std::nullopt, pdf},
        {".pdf inside the name is no PDF", QStringLiteral("a.pdf.bak"), std::nullopt, plain},
        {"a hidden .pdf", QStringLiteral(".pdf"), std::nullopt, plain},
        {"a form of a template named Audit.pdf", QStringLiteral("Audit.pdf_14Mar2024_101500"), QStringLiteral("Site"),
         form},
        {"a form named like a PDF", QStringLiteral("Audit_14Mar2024_101500"), QStringLiteral("Report.pdf"), form},
        {"a filled form", QStringLiteral("Form_1"), QStringLiteral("Inspection"), form},
        {"an empty form name still counts", QStringLiteral("Form_1"), QString(), form},
        {"no name but a form name", std::nullopt, QStringLiteral("Inspection"), form},
        {"neither", std::nullopt, std::nullopt, plain},
        {"a template row", QStringLiteral("Site"), std::nullopt, plain},
    };
    for (const Case &c : cases) {
        // Each case gets a default delegate and one row at [0, 0].
        Tavrix::ListTableViewDelegate delegate({}, {rowWith(c.name, c.formName)});
        const Tavrix::SwipeActionsConfiguration configuration = delegate.makeSwipeActions({0, 0});
        EXPECT_EQ(titlesOf(configuration), c.titles) << c.what;
        // A full swipe must never run the first action, which is Delete.
        EXPECT_FALSE(configuration.performsFirstActionWithFullSwipe) << c.what;
    }
    // A position past the delegate's rows is offered Delete alone.
    Tavrix::ListTableViewDelegate delegate({}, {});
    // Position [0, 3] has no row behind it, yet still gets the plain set rather than nothing.
    EXPECT_EQ(titlesOf(delegate.makeSwipeActions({0, 3})), plain);
}

TEST(RowActionsTest, ActionsHaveTheirStylesColoursAndImages)
{
    Tavrix::ListTableViewDelegate delegate(
        {}, {rowWith(QStringLiteral("a.pdf"), std::nullopt), rowWith(QStringLiteral("f"), QStringLiteral("f"))});
    QList<Tavrix::ContextualAction> actions = delegate.makeSwipeActions({0, 0}).actions;
    // Row 1 is a form row whose second action is Copy, the only title missing from the PDF set;
    // appending it covers all five actions.
    actions.append(delegate.makeSwipeActions({0, 1}).actions.at(1)); // Copy
    // Every action except Delete expects this blue.
    const QColor blue(18, 26, 140);
    for (const Tavrix::ContextualAction &action : actions) {
        const bool destructive = action.title == "Delete";
        EXPECT_EQ(action.style, destructive ? Style::Destructive : Style::Normal) << qPrintable(action.title);
        EXPECT_EQ(action.backgroundColor, destructive ? Tavrix::ListTableViewDelegate::destructiveColor() : blue)
            << qPrintable(action.title);
        // 30 x 30 points, white strokes on transparent.
        ASSERT_FALSE(action.image.isNull());
        EXPECT_EQ(action.image.deviceIndependentSize(), QSizeF(30, 30));
        // More than 20 pure-white pixels shows strokes were drawn; the transparent corner pixel
        // shows no background was filled.
        int white = 0;
        for (int y = 0; y < action.image.height(); ++y)
            for (int x = 0; x < action.image.width(); ++x)
                white += action.image.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
        EXPECT_GT(white, 20) << qPrintable(action.title);
        EXPECT_EQ(action.image.pixelColor(0, 0).alpha(), 0);
    }
    // The image names behind Delete, Copy, Email, Rename and More must all be present.
    for (const char *name : {"trash", "copy", "email", "edit", "more"})
        EXPECT_TRUE(Tavrix::ActionImages::contains(QString::fromLatin1(name))) << name;
    // An unknown name still gives a 30x30 transparent image rather than a null one.
    const QImage missing = Tavrix::ActionImages::image(QStringLiteral("nope"), Qt::white);
    EXPECT_EQ(missing.deviceIndependentSize(), QSizeF(30, 30));
    EXPECT_EQ(missing.pixelColor(30, 30).alpha(), 0);
}

TEST(RowActionsTest, SwipedButtonsReachTheirClosuresWithTheRowsIndexPath)
{
    struct Case {
        const char *title;
        int row;
        QString call;
        QString trace;
    };
    // Each case gives the title, the row, and the expected closure call and trace line. The trace
    // text can differ from the closure: More traces "sync" and Email traces "edit". That is why
    // both are checked.
    const Case cases[] = {
        {"Delete", 1, "delete [0, 1]", "index path of delete: [0, 1]"},
        {"More", 1, "more [0, 1]", "index path of sync: [0, 1]"},
        {"Rename", 1, "edit [0, 1]", "index path of edit: [0, 1]"},
        {"Email", 1, "email [0, 1]", "index path of edit: [0, 1]"},
        {"Copy", 2, "copy [0, 2]", "index path of copy: [0, 2]"},
        {"Rename", 2, "edit [0, 2]", "index path of edit: [0, 2]"},
        {"Delete", 0, "delete [0, 0]", "index path of delete: [0, 0]"},
    };
    for (const Case &c : cases) {
        // A new host, log and capture per case, so no swiped state or recorded call carries over.
        ListHost<> host;
        // Row 0 is plain (Delete), row 1 is a PDF (Delete, More, Rename, Email), and row 2 is a
        // form (Delete, Copy, Rename).
        host.show({rowWith(QStringLiteral("Site"), std::nullopt), rowWith(QStringLiteral("Report.pdf"), std::nullopt),
                   rowWith(QStringLiteral("Form_1"), QStringLiteral("Inspection"))});
        ClosureLog log;
        log.attach(host.list);
        // Collects the trace lines written from here on, so only the click's line is compared.
        Tavrix::Console::Capture console;

        // A 250-point leftward drag opens the actions; a later case shows a 20-point drag does
        // not.
        host.swipe(c.row, -250);
        ASSERT_EQ(host.table()->indexPathForSwipedRow(), (IndexPath{0, c.row})) << c.title;
        Tavrix::SwipeActionButton *button = buttonOf(host.row(c.row), QString::fromLatin1(c.title));
        ASSERT_TRUE(button) << c.title;
        ASSERT_TRUE(button->isVisible()) << c.title;
        // A real mouse click on the visible button, so the button's own click path is exercised.
        QTest::mouseClick(button, Qt::LeftButton);

        // Exactly one closure call, with the swiped row's IndexPath.
        EXPECT_EQ(log.calls, QStringList{c.call}) << c.title;
        EXPECT_EQ(console.lines(), QStringList{c.trace}) << c.title;
        // Performed: the actions close.
        EXPECT_EQ(host.table()->indexPathForSwipedRow(), std::nullopt) << c.title;
        // The buttons are removed only after pending events run, hence settleUi before checking.
        settleUi();
        EXPECT_TRUE(host.row(c.row)->actionButtons().isEmpty()) << c.title;
    }
}

TEST(RowActionsTest, FirstActionSitsAtTheTrailingEdge)
{
    ListHost<> host;
    host.show({rowWith(QStringLiteral("Report.pdf"), std::nullopt)});
    host.swipe(0, -300);
    Tavrix::ListTableRow *row = host.row(0);
    const QList<Tavrix::SwipeActionButton *> buttons = row->actionButtons();
    // A PDF row has four actions.
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Delete"));
    // Delete is flush with the row's right edge: a rect's right() is width - 1. Each following
    // button ends one pixel before the previous one starts, so they sit right to left without
    // gaps.
    EXPECT_EQ(buttons.at(0)->geometry().right(), row->width() - 1);
    for (int i = 1; i < buttons.size(); ++i)
        EXPECT_EQ(buttons.at(i)->geometry().right() + 1, buttons.at(i - 1)->geometry().left());
    // The cell slid left by exactly the open width.
    EXPECT_EQ(row->cell()->x(), -row->actionsWidth());
    EXPECT_EQ(row->revealedWidth(), row->actionsWidth());
}

TEST(RowActionsTest, FullSwipeOnlyOpensAndShortOrRightwardSwipesDoNothing)
{
    ListHost<> host;
    host.show({rowWith(QStringLiteral("Site"), std::nullopt), rowWith(QStringLiteral("F"), QStringLiteral("F"))});
    ClosureLog log;
    log.attach(host.list);
    bool tapped = false;
    host.list->selectedCallback = [&](const ListUIModelPtr &) { tapped = true; };

    // A drag far past the actions' width only opens them and calls no closure, in line with
    // performsFirstActionWithFullSwipe being false.
    host.swipe(0, -2000);
    EXPECT_EQ(host.table()->indexPathForSwipedRow(), (IndexPath{0, 0}));
    EXPECT_EQ(host.row(0)->revealedWidth(), host.row(0)->actionsWidth());
    EXPECT_TRUE(log.calls.isEmpty());

    // A press elsewhere closes the actions and is not a tap.
    host.tap(1);
    EXPECT_EQ(host.table()->indexPathForSwipedRow(), std::nullopt);
    EXPECT_FALSE(tapped);

    // A 20-point drag is too short to open, and a rightward drag opens nothing; neither counts as
    // a tap.
    host.swipe(1, -20);
    EXPECT_EQ(host.table()->indexPathForSwipedRow(), std::nullopt);
    host.swipe(1, 250);
    EXPECT_EQ(host.table()->indexPathForSwipedRow(), std::nullopt);
    EXPECT_TRUE(log.calls.isEmpty());
    EXPECT_FALSE(tapped);
}

TEST(RowActionsTest, ContextMenuOffersTheSameActions)
{
    ListHost<> host;
    host.show({rowWith(QStringLiteral("Site"), std::nullopt), rowWith(QStringLiteral("F"), QStringLiteral("F"))});
    ClosureLog log;
    log.attach(host.list);
    Tavrix::Console::Capture console;

    // Row 1 is a form row, so its menu repeats Delete, Copy and Rename.
    host.rightClick(1);
    QMenu *menu = host.table()->rowMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    // The swipe's actions, then (the list reorders by dragging) the moves
    // a drag could make.
    EXPECT_EQ(titles, (QStringList{"Delete", "Copy", "Rename", "Move Up"}));
    EXPECT_FALSE(menu->actions().at(0)->icon().isNull());

    QAction *copy = menu->actions().at(1);
    // The menu's Copy runs the same closure and trace as the swiped Copy button.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    EXPECT_EQ(log.calls, QStringList{"copy [0, 1]"});
    EXPECT_EQ(console.lines(), QStringList{"index path of copy: [0, 1]"});
    settleUi();
    // Once events settle, the menu is gone and rowMenu() returns null.
    EXPECT_FALSE(host.table()->rowMenu());

    // A plain row's menu has Delete alone of the swipe's actions.
    host.rightClick(0);
    menu = host.table()->rowMenu();
    ASSERT_TRUE(menu);
    // A plain first row: Delete, then Move Down only.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Delete"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Move Down"));
    menu->close();
}

TEST(RowActionsTest, ActionsOfAGoneScreenOnlyTraceAndComplete)
{
    // The QObject the WeakDelegate watches. Destroying it before the handlers run stands for the
    // screen having gone.
    auto owner = std::make_unique<QObject>();
    // Counts a call to any delegate method, so one count proves none was reached.
    struct Recorder : Tavrix::ListDelegates {
        void didSelectRow(const IndexPath &) override { ++calls; }
        void deleteRow(const IndexPath &) override { ++calls; }
        void copyRow(const IndexPath &) override { ++calls; }
        void editRow(const IndexPath &) override { ++calls; }
        void setPasswordRow(const IndexPath &) override { ++calls; }
        void syncRow(const IndexPath &) override { ++calls; }
        void moreRow(const IndexPath &) override { ++calls; }
        void emailRow(const IndexPath &) override { ++calls; }
        int calls = 0;
    } recorder;
    Tavrix::ListTableViewDelegate delegate(Tavrix::WeakDelegate<Tavrix::ListDelegates>(owner.get(), &recorder),
                                           {rowWith(QStringLiteral("x.pdf"), std::nullopt)});
    const Tavrix::SwipeActionsConfiguration configuration = delegate.makeSwipeActions({0, 0});
    // The owner goes after the actions are made but before any runs.
    owner.reset();

    Tavrix::Console::Capture console;
    int completions = 0;
    // Each handler gets a completion callback. All four must report performed = true, reach no
    // Recorder method and still write their trace line.
    for (const Tavrix::ContextualAction &action : configuration.actions)
        action.handler([&](bool performed) { completions += performed ? 1 : 0; });
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(console.lines().size(), 4);
    // The second PDF action is More, which traces as "sync".
    EXPECT_EQ(console.lines().at(1), QStringLiteral("index path of sync: [0, 0]"));
}

TEST(RowActionsTest, DeleteThatRefreshesTheListFromItsButtonIsSafe)
{
    ListHost<> host;
    QList<ListUIModelPtr> rows = {rowWith(QStringLiteral("A"), std::nullopt),
                                  rowWith(QStringLiteral("B"), std::nullopt)};
    host.show(rows);
    // The delete closure replaces the list's rows while the button's click is still being handled.
    // The list must end with one row and no open actions.
    host.list->deleteAction = [&](const IndexPath &path) {
        rows.removeAt(path.row);
        host.show(rows);
    };
    host.swipe(0, -250);
    QTest::mouseClick(buttonOf(host.row(0), QStringLiteral("Delete")), Qt::LeftButton);
    settleUi();
    EXPECT_EQ(host.table()->numberOfRows(0), 1);
    EXPECT_EQ(host.table()->indexPathForSwipedRow(), std::nullopt);
}

TEST(RowActionsTest, TheKeyboardReachesTheRowsActions)
{
    ListHost<> host;
    host.show({rowWith(QStringLiteral("Site"), std::nullopt), rowWith(QStringLiteral("F"), QStringLiteral("F"))});
    ClosureLog log;
    log.attach(host.list);
    // Key events reach the table only in the active window.
    QApplication::setActiveWindow(host.table()->window());
    // Tab into the list lands on its first row; Down moves to the next.
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(host.table(), &tabbedIn);
    EXPECT_EQ(host.table()->indexPathForSelectedRow(), (IndexPath{0, 0}));
    QTest::keyClick(host.table(), Qt::Key_Down);
    ASSERT_EQ(host.table()->indexPathForSelectedRow(), (IndexPath{0, 1}));
    // The table's "focusRingTarget" property names the widget the focus ring is drawn around: the
    // selected row's view.
    EXPECT_EQ(host.table()->property("focusRingTarget").value<QObject *>(), host.row(1)) << "the row wears the ring";

    // Delete runs the row's delete once its question is answered.
    host.table()->setDeleteQuestion([](const IndexPath &, std::function<void()> confirmed) { confirmed(); });
    QTest::keyClick(host.table(), Qt::Key_Delete);
    EXPECT_EQ(log.calls, QStringList({"delete [0, 1]"}));

    // The keyboard's context menu is the row's actions, at the selected row.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(host.table(), &menuKey);
    settleUi();
    QMenu *menu = host.table()->rowMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction *action : menu->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, QStringList({"Delete", "Copy", "Rename", "Move Up"}));
    // trigger() runs Copy without a click, and Copy still calls the closure with row [0, 1].
    menu->actions().at(1)->trigger();
    EXPECT_EQ(log.calls, QStringList({"delete [0, 1]", "copy [0, 1]"}));
    menu->close();
}

// A key is one press where a swipe takes two gestures: the Delete key runs
// a row's delete only through the list's question, for the row selected,
// and only once the person agreed.
TEST(RowActionsTest, TheDeleteKeyDeletesOnlyWhenTheQuestionIsAnswered)
{
    // None sets no question. Declined never confirms, Agreed confirms at once, and AgreedLater
    // keeps the confirmation and calls it after the key event.
    enum class Question { None, Declined, Agreed, AgreedLater };
    const struct {
        const char *what;
        Question question;
        bool autoRepeat;
        QStringList asked;
        QStringList calls;
    } cases[] = {
        {"no question: nothing goes", Question::None, false, {}, {}},
        {"the person says no", Question::Declined, false, {"[0, 1]"}, {}},
        {"the person agrees", Question::Agreed, false, {"[0, 1]"}, {"delete [0, 1]"}},
        {"the person agrees after a while", Question::AgreedLater, false, {"[0, 1]"}, {"delete [0, 1]"}},
        {"a held key asks nothing", Question::Agreed, true, {}, {}},
    };
    for (const auto &c : cases) {
        ListHost<> host;
        host.show({rowWith(QStringLiteral("Site"), std::nullopt), rowWith(QStringLiteral("F"), QStringLiteral("F"))});
        ClosureLog log;
        log.attach(host.list);
        QStringList asked;
        std::function<void()> later;
        if (c.question != Question::None) {
            // c is captured by value; asked and later are captured by reference, so the case reads
            // them after the event.
            host.table()->setDeleteQuestion([&, c](const IndexPath &path, std::function<void()> confirmed) {
                asked.append(path.toString());
                if (c.question == Question::Agreed)
                    confirmed();
                else if (c.question == Question::AgreedLater)
                    later = confirmed;
            });
        }
        QApplication::setActiveWindow(host.table()->window());
        QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(host.table(), &tabbedIn);
        QTest::keyClick(host.table(), Qt::Key_Down);
        ASSERT_EQ(host.table()->indexPathForSelectedRow(), (IndexPath{0, 1})) << c.what;
        // autoRepeat marks a held key; such a press must ask nothing.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), c.autoRepeat);
        QApplication::sendEvent(host.table(), &press);
        // Confirms after the key event has fully returned, to show a late answer still deletes.
        if (later)
            later();
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(log.calls, c.calls) << c.what;
    }
}

// The row's menu by the menu key: a popup window of its own (a menu is the
// application's, not a child of the list), open on its first entry, which a
// screen reader reads; its Delete, chosen by keys, is a key that deletes and
// asks first, as the Delete key does. Opened by the mouse, it is on no entry
// and its Delete, clicked, deletes, as the swipe's button does; chosen there
// by keys, it asks first too. It goes with the list.
TEST(RowActionsTest, TheMenuKeyOpensTheRowsMenuOnItsFirstEntryAndItsDeleteAsksFirst)
{
    const struct {
        const char *what;
        bool byKeys;       // opened by the menu key, else by a right click
        bool chosenByKeys; // Delete chosen by Return, else clicked
        bool agree;
        QStringList asked;
        QStringList calls;
    } cases[] = {
        {"by keys, the person says no", true, true, false, {"[0, 1]"}, {}},
        {"by keys, the person agrees", true, true, true, {"[0, 1]"}, {"delete [0, 1]"}},
        {"by the mouse", false, false, false, {}, {"delete [0, 1]"}},
        {"opened by the mouse, chosen by keys, the person says no", false, true, false, {"[0, 1]"}, {}},
        {"opened by the mouse, chosen by keys, the person agrees", false, true, true, {"[0, 1]"}, {"delete [0, 1]"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // On the heap so the host can be destroyed mid-case, checking that an open menu goes with
        // it.
        auto host = std::make_unique<ListHost<>>();
        host->show({rowWith(QStringLiteral("Site"), std::nullopt), rowWith(QStringLiteral("F"), QStringLiteral("F"))});
        ClosureLog log;
        log.attach(host->list);
        QStringList asked;
        host->table()->setDeleteQuestion([&](const IndexPath &path, std::function<void()> confirmed) {
            asked.append(path.toString());
            if (c.agree)
                confirmed();
        });
        QApplication::setActiveWindow(&host->window);
        host->table()->setFocus(Qt::TabFocusReason);
        if (c.byKeys) {
            desktopkeys::press(Qt::Key_Down);
            ASSERT_EQ(host->table()->indexPathForSelectedRow(), (IndexPath{0, 1}));
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QApplication::sendEvent(host->table(), &menuKey);
        } else {
            host->rightClick(1);
        }
        settleUi();
        // QPointer becomes null when the menu is deleted, so the checks below stay valid either
        // way.
        QPointer<QMenu> menu = host->table()->rowMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        // No parent widget: the menu is a top-level popup, not a child of the list.
        EXPECT_EQ(menu->parentWidget(), nullptr);
        // A menu opened by keys starts on Delete; one opened by the mouse starts on no entry.
        EXPECT_EQ(menu->activeAction() ? menu->activeAction()->text() : QString(),
                  c.byKeys ? QStringLiteral("Delete") : QString());
        if (c.chosenByKeys) {
            // From no entry, Down goes to the first: Delete.
            if (!menu->activeAction())
                desktopkeys::press(Qt::Key_Down);
            ASSERT_EQ(menu->activeAction() ? menu->activeAction()->text() : QString(), QStringLiteral("Delete"));
            desktopkeys::press(Qt::Key_Return);
        } else {
            // A mouse click on Delete deletes without asking, as the swiped button does.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().constFirst()).center());
        }
        settleUi();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(log.calls, c.calls);
        // After a choice, the menu is either deleted or hidden.
        EXPECT_TRUE(!menu || !menu->isVisible());

        // A menu still open when its list goes goes too.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        // Reopens by key to leave a menu open when the host is destroyed.
        QApplication::sendEvent(host->table(), &menuKey);
        settleUi();
        menu = host->table()->rowMenu();
        ASSERT_NE(menu, nullptr);
        host.reset();
        // The menu was deleted together with the list.
        EXPECT_EQ(menu, nullptr);
        settleUi();
    }
}
