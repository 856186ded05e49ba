// The capture screens by keys alone: the place search and its map, the
// keyboard bars of the rows that open them, the reading of a scan, and the
// focus ring on the camera's black.
#include "DesktopKeys.h"
#include "DocumentCameraViewController.h"
#include "FocusRing.h"
#include "KeyboardOwnership.h"
#include "KeyboardNavigation.h"
#include "PeloraARMeasureTextField.h"
#include "PeloraDoneToolbar.h"
#include "PeloraLocationTextView.h"
#include "PlacesScreenTestSupport.h"
#include "PointMeasureController.h"
#include "ScanTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Keys go in as the desktop sends them.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_TRUE(desktopkeys::press(key, modifiers)) << "no window has the keyboard";
    settleUi();
}

QString focusedName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<nothing>");
}

// The object names Tab reaches from where the focus is, round once.
QStringList tabRound(int stops)
{
    QStringList reached;
    for (int i = 0; i < stops; ++i) {
        pressKey(Qt::Key_Tab);
        reached.append(focusedName());
    }
    return reached;
}

class PlaceSearchKeysTest : public PlaceSearchTest {
protected:
    void SetUp() override
    {
        PlaceSearchTest::SetUp();
        QApplication::setActiveWindow(window.get());
    }
};

} // namespace

// Tab goes round the search's own controls, both bar buttons among them;
// Esc first closes the completions (the field keeps the focus), then leaves
// the map, then the search.
TEST_F(PlaceSearchKeysTest, EveryBarButtonIsATabStopAndEscClosesTheInnermostFirst)
{
    openSearch();
    bool handedBack = false;
    search->locationSelectedCallBack = [&](const QString &) { handedBack = true; };
    ASSERT_TRUE(waitFor([&] { return search->currentPlacemark().has_value(); }));
    searchFor(QStringLiteral("tate"));
    ASSERT_TRUE(barButton("useLocationButton")->isEnabled());

    bar()->searchField()->setFocus(Qt::TabFocusReason);
    const QStringList reached = tabRound(6);
    EXPECT_TRUE(reached.contains("cancelButton")) << reached.join(", ").toStdString();
    EXPECT_TRUE(reached.contains("useLocationButton")) << reached.join(", ").toStdString();
    EXPECT_TRUE(reached.contains("searchField")) << "round again: " << reached.join(", ").toStdString();
    for (const QString &name : reached)
        EXPECT_TRUE(navigation->isAncestorOf(QApplication::focusWidget())) << name.toStdString();

    // Completions open, the keyboard in the field or in their list: Esc
    // closes them, the search stays, the keyboard is in the field.
    for (const bool inList : {false, true}) {
        SCOPED_TRACE(inList ? "in the list" : "in the field");
        bar()->searchField()->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_End);
        desktopkeys::type(QStringLiteral(" mo"));
        MainScheduler::advance(LocalSearchCompleter::typingPause);
        ASSERT_TRUE(
            waitFor([&] { return search->searchController()->showsResults() && suggestions()->numberOfRows(); }));
        if (inList) {
            pressKey(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), suggestions()->list()) << focusedName().toStdString();
        }
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(navigation && navigation->isPresented()) << "Esc closed the search";
        EXPECT_FALSE(search->searchController()->showsResults());
        EXPECT_EQ(QApplication::focusWidget(), bar()->searchField()) << focusedName().toStdString();
    }

    // The map of all places is pushed inside the search: Esc comes back.
    ASSERT_NE(barButton("cancelButton"), nullptr);
    auto *showAll = search->findChild<QPushButton *>(QStringLiteral("showAllButton"));
    ASSERT_NE(showAll, nullptr);
    showAll->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    ASSERT_NE(shownMap(), nullptr);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(shownMap(), nullptr);
    EXPECT_TRUE(navigation->isPresented());

    // Nothing open any more: Esc is the search's Cancel.
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !navigation || !navigation->isPresented(); }));
    EXPECT_FALSE(handedBack);
}

// Tab went on to the list of places while the search ran: the place that
// comes is its current row, for a screen reader and for Return.
TEST_F(PlaceSearchKeysTest, APlaceThatComesAfterTabReachedTheListIsItsCurrentRow)
{
    openSearch();
    // A search that keeps the list empty for now.
    geocoder.intercept = [](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
        if (request.path.endsWith("search"))
            return FakeHttpResponse::held();
        return std::nullopt;
    };
    bar()->searchField()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(bar()->searchField(), QStringLiteral("tate"));
    pressKey(Qt::Key_Return);
    QListWidget *places = search->tableView()->list();
    ASSERT_EQ(places->count(), 0);
    for (int i = 0; i < 6 && QApplication::focusWidget() != places; ++i)
        pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), places) << focusedName().toStdString();

    // The places come (the search again, answered this time).
    geocoder.intercept = nullptr;
    search->searchBarSearchButtonClicked();
    ASSERT_TRUE(waitFor([&] { return search->places().has_value(); }));
    settleUi();
    ASSERT_EQ(places->count(), 1);
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(places)->focusChild();
    ASSERT_NE(row, nullptr) << "the list has no current row";
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), "Tate Modern, Bankside London");
    pressKey(Qt::Key_Return);
    EXPECT_NE(shownMap(), nullptr) << "Return on the place did nothing";
}

// A search that waits says so; its answer, or the next search's, takes
// the word away.
TEST_F(PlaceSearchKeysTest, ASearchThatWaitsShowsThatItIsSearching)
{
    openSearch();
    auto *searching = search->findChild<QWidget *>(QStringLiteral("searchingIndicator"));
    ASSERT_NE(searching, nullptr);
    EXPECT_FALSE(searching->isVisible());
    geocoder.intercept = [](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
        if (request.path.endsWith("search"))
            return FakeHttpResponse::held();
        return std::nullopt;
    };
    bar()->searchField()->setText(QStringLiteral("tate"));
    QTest::keyClick(bar()->searchField(), Qt::Key_Return);
    settleUi();
    ASSERT_TRUE(waitFor([&] { return !geocoder.requests(QStringLiteral("search")).isEmpty(); }));
    EXPECT_TRUE(searching->isVisible());
    auto *text = searching->findChild<QLabel *>(QStringLiteral("searchingText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Searching…"));

    geocoder.intercept = nullptr;
    searchFor(QStringLiteral("tate modern"));
    EXPECT_TRUE(search->places().has_value());
    EXPECT_FALSE(searching->isVisible());
}

namespace {

// The place search opened from its row needs the fake geocoder and position.
class KeyboardBarTest : public PlaceSearchTest {
protected:
    void SetUp() override
    {
        PlaceSearchTest::SetUp();
        QApplication::setActiveWindow(window.get());
    }
};

} // namespace

// The keyboard bar of each row that has an action of its own: Tab goes from
// the field to the action with the field still in editing, Tab on ends the
// editing, and the action pressed by keys opens its screen.
TEST_F(KeyboardBarTest, TheBarsButtonsAreTabStopsThatKeepTheFieldInEditing)
{
    const struct {
        const char *what;
        PeloraRowInputTypes kind;
        QString action;
    } cases[] = {
        {"measuring", PeloraRowInputTypes::ARMeasuring, PeloraARTextField::measureTitle()},
        {"place", PeloraRowInputTypes::Location, PeloraLocationTextView::searchTitle()},
        {"scanned text", PeloraRowInputTypes::ScanText, PeloraScanTextView::scanTitle()},
    };
    for (const auto &c : cases) {
        showForm({row(c.kind, QStringLiteral("Row")), row(PeloraRowInputTypes::SimpleTextField, QStringLiteral("Next"))});
        QWidget *field = form->formRows().at(0)->rowInputView()->control();
        QWidget *next = form->formRows().at(1)->rowInputView()->control();
        ASSERT_NE(field, nullptr) << c.what;
        field->setFocus(Qt::TabFocusReason);
        settleUi();
        PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(field);
        ASSERT_NE(bar, nullptr) << c.what;

        pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), bar->leadingButton()) << c.what << ": " << focusedName().toStdString();
        EXPECT_EQ(bar->leadingButton()->text(), c.action) << c.what;
        EXPECT_EQ(PeloraDoneToolbar::shownFor(field), bar) << c.what << ": the field is still being edited";
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << c.what << ": " << focusedName().toStdString();
        EXPECT_EQ(PeloraDoneToolbar::shownFor(field), nullptr) << c.what << ": the editing ended";

        // Back to the field (the bar went on to the next field), to its
        // action, pressed by keys: its screen opens.
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), field) << c.what << ": " << focusedName().toStdString();
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), bar->leadingButton()) << c.what << ": " << focusedName().toStdString();
        QTest::keyClick(bar->leadingButton(), Qt::Key_Space);
        settleUi();
        EXPECT_NE(KeyboardOwnership::owner(window.get()), nullptr) << c.what << ": nothing was presented";
        // Esc leaves what opened, the innermost first.
        for (int i = 0; i < 4 && KeyboardOwnership::owner(window.get()); ++i)
            pressKey(Qt::Key_Escape);
        EXPECT_EQ(KeyboardOwnership::owner(window.get()), nullptr) << c.what << ": Esc did not leave it";
        delete form;
        form = nullptr;
        settleUi();
    }
}

// The measuring row's action is in its context menu, as the scanning and
// place rows' are, first of all.
TEST_F(KeyboardBarTest, TheMeasuringFieldsMenuOpensTheMeasuringScreen)
{
    showForm({row(PeloraRowInputTypes::ARMeasuring, QStringLiteral("Length"))});
    auto *field = control<PeloraARMeasureTextField>(0);
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    settleUi();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, field->rect().center(),
                              field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &menuKey);
    settleUi();
    auto *menu = field->findChild<QMenu *>(QStringLiteral("fieldContextMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction *first = menu->actions().first();
    EXPECT_EQ(first->text(), QStringLiteral("AR Measure"));
    first->trigger();
    menu->close();
    settleUi();
    auto *measure = window->findChild<PointMeasureController *>();
    ASSERT_NE(measure, nullptr);
    EXPECT_TRUE(measure->isPresented());
    // Esc on it is its Cancel.
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(!window->findChild<PointMeasureController *>() ||
                !window->findChild<PointMeasureController *>()->isPresented());
}

namespace {

class ScanKeysTest : public ScanFormTest {
protected:
    void SetUp() override
    {
        ScanFormTest::SetUp();
        QApplication::setActiveWindow(window.get());
    }
    PeloraScanTextView *showTextRow()
    {
        showForm({row(PeloraRowInputTypes::ScanText, QStringLiteral("Notes"))});
        return control<PeloraScanTextView>(0);
    }
};

} // namespace

// Under the spinner, Esc or Back gives the reading up: the screen goes and
// what the reading brings later is dropped.
TEST_F(ScanKeysTest, EscOrBackGivesUpTheReadingOfAScan)
{
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Esc", Qt::Key_Escape, Qt::NoModifier},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier},
        {"Back", Qt::Key_Back, Qt::NoModifier},
    };
    for (const auto &c : cases) {
        PeloraScanTextView *view = showTextRow();
        ASSERT_NE(view, nullptr);
        scanPages(view);
        FreeTextScanViewController *screen = shown<FreeTextScanViewController>();
        ASSERT_NE(screen, nullptr) << c.what;
        ASSERT_NE(screen->spinner(), nullptr) << c.what;
        pressKey(c.key, c.modifiers);
        EXPECT_EQ(shown<FreeTextScanViewController>(), nullptr) << c.what << ": the scan screen stays";
        recognizer->answerLines({{"late"}});
        settleUi();
        EXPECT_EQ(AlertController::presentedAlert(), nullptr) << c.what << ": a sheet came after all";
        EXPECT_NE(view->toPlainText(), QStringLiteral("late")) << c.what;
        delete form;
        form = nullptr;
        settleUi();
    }
}

// On the camera's black the ring's wide line is the light one.
TEST_F(ScanKeysTest, TheFocusRingStandsOutOnTheBlackCameraScreen)
{
    PeloraScanTextView *view = showTextRow();
    pressScan(view);
    auto *camera = shown<DocumentCameraViewController>();
    ASSERT_NE(camera, nullptr);
    KeyboardNavigation::instance()->setKeyboardInUse(true);
    camera->addPictureButton()->setFocus(Qt::TabFocusReason);
    settleUi();
    ASSERT_NE(KeyboardNavigation::instance()->ring(), nullptr);
    // The ring's wide outer line, at the button's edge, is the light one.
    const QImage drawn = camera->addPictureButton()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(1, drawn.height() / 2), QColor(Qt::white));
    // On the form's white the wide line stays the dark one.
    camera->cancelButton()->click();
    settleUi();
    view->setFocus(Qt::TabFocusReason);
    settleUi();
    const QImage onWhite = view->grab().toImage();
    EXPECT_EQ(onWhite.pixelColor(1, onWhite.height() / 2), FocusRing::outerColor());
}
