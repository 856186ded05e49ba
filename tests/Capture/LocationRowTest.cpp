/*
 * Tests the location text row of a capture form: emptying its text, and the place search opened
 * from the row's Done bar, whether a place is taken, the search is cancelled, or no screen can
 * present it. The fixture builds one Location row, optionally seeded with a stored value, shows it
 * in a form and returns its text view, while value() reads what the row's input template holds.
 * Tests that read navigation or search must first call searchFromRow, because only that helper
 * sets them from the view.
 */
#include "PlacesScreenTestSupport.h"

#include "PeloraDoneToolbar.h"
#include "PeloraLocationTextView.h"

namespace {

class LocationRowTest : public PlaceSearchTest {
protected:
    // The row is kept in place so that value() reads the same model after it is shown. With no
    // value the checked-in value stays unset, so the view starts on its placeholder. The form
    // holds only this row, which is why the control is fetched at index 0.
    PeloraLocationTextView *showLocationRow(std::optional<QString> value = std::nullopt)
    {
        place = row(PeloraRowInputTypes::Location, "Site");
        if (value)
            place->inputType()->setCheckedInValue(value);
        showForm({place});
        return control<PeloraLocationTextView>(0);
    }
    std::optional<QString> value() const { return place->inputType()->checkedInValue(); }

    // Clicks into the row and presses "Search location" on its Done bar.
    SearchResultTableViewController *searchFromRow(PeloraLocationTextView *view)
    {
        // The bar is looked up only after settleUi, once the click has shown it. A missing bar, a
        // hidden leading button or a button with another label all give nullptr, so the caller's
        // ASSERT_NE fails instead of clicking the wrong button.
        QTest::mouseClick(view->viewport(), Qt::LeftButton);
        settleUi();
        PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(view);
        if (!bar || !bar->leadingButton()->isVisible() || bar->leadingButton()->text() != "Search location")
            return nullptr;
        QTest::mouseClick(bar->leadingButton(), Qt::LeftButton);
        settleUi();
        // navigation and search are fixture fields that only this helper fills, taken from the
        // view after the search opens.
        navigation = view->locationNavigationController();
        search = view->mapSearchVC();
        return search;
    }

    std::shared_ptr<PeloraFormModel> place;
};

} // namespace

TEST_F(LocationRowTest, AnEmptiedRowStoresTheEmptyText)
{
    PeloraLocationTextView *view = showLocationRow(QStringLiteral("Dock 4"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText(), "Dock 4");

    // Select-all and Backspace empty the text. The value must become the empty string, not unset.
    QTest::mouseClick(view->viewport(), Qt::LeftButton);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Backspace);
    settleUi();
    EXPECT_EQ(value(), "");

    view->doneButtonAction();
    settleUi();
    // The placeholder shows again; the value stays emptied.
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(view->toPlainText(), "Enter Text");
    EXPECT_EQ(value(), "");
}

TEST_F(LocationRowTest, ATakenPlaceReplacesTheTextAndBecomesTheValue)
{
    // The typed "somewhere" is checked to be replaced by the taken place's two-line name, both in
    // the text and in the stored value.
    PeloraLocationTextView *view = showLocationRow();
    EXPECT_TRUE(view->isShowingPlaceholder());
    QTest::mouseClick(view->viewport(), Qt::LeftButton);
    QTest::keyClicks(view, "somewhere");
    settleUi();

    ASSERT_NE(searchFromRow(view), nullptr);
    EXPECT_TRUE(navigation->isPresented());
    searchFor(QStringLiteral("tate"));
    tapBarButton("useLocationButton");

    EXPECT_EQ(view->toPlainText(), "Tate Modern,\nBankside London");
    EXPECT_FALSE(view->isShowingPlaceholder());
    EXPECT_EQ(value(), "Tate Modern,\nBankside London");
    // The wait passes when the navigation controller is either freed (null) or no longer
    // presented.
    EXPECT_TRUE(waitFor([&] { return !navigation || !navigation->isPresented(); }));
}

TEST_F(LocationRowTest, LeavingTheSearchWithoutAPlaceChangesNothing)
{
    PeloraLocationTextView *view = showLocationRow(QStringLiteral("Dock 4"));
    ASSERT_NE(searchFromRow(view), nullptr);
    searchFor(QStringLiteral("tate"));

    // Cancelling after a search that had results must leave both the shown text and the stored
    // "Dock 4" untouched.
    tapBarButton("cancelButton");

    EXPECT_TRUE(waitFor([&] { return !navigation || !navigation->isPresented(); }));
    EXPECT_EQ(view->toPlainText(), "Dock 4");
    EXPECT_EQ(value(), "Dock 4");
}

TEST_F(LocationRowTest, ASearchThatFindsNoRootScreenIsTheRowsUntilTheNextOrUntilTheRowGoes)
{
    // A window without a root screen is the key window: nothing presents.
    AppWindow bare;
    // This bare window has no root screen and becomes the key window, so mapActionTapped builds a
    // navigation controller it cannot present. The QPointers then show that each later tap frees
    // the earlier search and that destroying the view frees the last one.
    bare.makeKeyAndVisible();
    settleUi();
    auto view = std::make_unique<PeloraLocationTextView>(nullptr);

    view->mapActionTapped();
    QPointer<NavigationController> first = view->locationNavigationController();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isPresented());

    view->mapActionTapped();
    QPointer<NavigationController> second = view->locationNavigationController();
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(first.isNull()) << "the unpresented search of before is freed by the next";

    view.reset();
    EXPECT_TRUE(second.isNull()) << "and the last one with the row";
    // Makes the fixture's own window key again so later tests present on it.
    window->makeKeyAndVisible();
}
