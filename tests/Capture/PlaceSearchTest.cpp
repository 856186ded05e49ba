/*
 * Drives the place search screen from outside, against the fake geocoder, using the fixture's
 * helpers. Each test opens the search, types or submits text, and taps rows or bar buttons. It
 * then reads back the table, the bar, any alert, the console log and the requests the geocoder
 * recorded. The position comes from the fixture's source maker, so a test either waits for the
 * placemark or swaps the source before opening. Every test begins with openSearch, since search,
 * bar() and suggestions() all read through the search it presents.
 */
#include "PlacesScreenTestSupport.h"

#include "AppForeground.h"
#include "ConsoleLog.h"
#include "FailingPositionSource.h"
#include "HighlightedTextLabel.h"
#include "IsolatedConfigFolders.h"
#include "SuggestedCompletionTableViewCell.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QImage>

TEST_F(PlaceSearchTest, TheHeaderNamesTheCityOfThePositionOnceItIsKnown)
{
    openSearch();
    ASSERT_NE(search, nullptr);
    // Before the reverse lookup answers there is no city yet, so the header holds only the plain
    // title.
    EXPECT_EQ(search->tableView()->headerTitle(), "Search Results");

    // currentPlacemark fills once the reverse lookup of the replayed position returns; waitFor
    // spins until then or fails the assertion.
    ASSERT_TRUE(waitFor([&] { return search->currentPlacemark().has_value(); }));
    EXPECT_EQ(search->tableView()->headerTitle(), "Search Results near London");
    EXPECT_TRUE(search->tableView()->headerLabel()->isVisible());
    // The table's top, mapped into the search's coordinates, must lie below the bar's bottom edge,
    // so the header now shown is not hidden under the bar.
    EXPECT_GT(search->tableView()->mapTo(search, QPoint(0, 0)).y(), bar()->geometry().bottom());
    // The position went to the service, and only to it.
    const QList<FakeHttpRequest> reverse = geocoder.requests(QStringLiteral("reverse"));
    // One request for the one position; the latitude goes out with six decimals, so 51.5079 is
    // sent as 51.507900.
    ASSERT_EQ(reverse.size(), 1);
    EXPECT_EQ(reverse[0].query.queryItemValue("point.lat"), "51.507900");
    // Searches look near the person now: twelve kilometres around them.
    EXPECT_NEAR(search->boundingRegion().center.latitude(), 51.5079, 1e-6);
    // latitudeDelta is 12000 metres over 111319.49 metres per degree, about 0.1078 degrees.
    EXPECT_NEAR(search->boundingRegion().latitudeDelta, 12000 / 111319.49, 1e-6);
}

TEST_F(PlaceSearchTest, TypingShowsCompletionsWithTheTypedWordsMarked)
{
    openSearch();
    ASSERT_TRUE(waitFor([&] { return search->currentPlacemark().has_value(); }));

    // typeInSearch also advances the scheduler by the completer's typing pause, and that pause is
    // what sends the autocomplete request.
    typeInSearch(QStringLiteral("tate mo"));

    ASSERT_TRUE(waitFor([&] { return suggestions() && suggestions()->numberOfRows() == 2; }));
    EXPECT_TRUE(search->suggestionController()->isVisible());
    EXPECT_EQ(suggestions()->headerTitle(), "Search Results near London");
    auto *cell = qobject_cast<SuggestedCompletionTableViewCell *>(suggestions()->cell(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), "Tate Modern");
    // Ranges are location and length within the title: "Tate" is {0, 4} and the "Mo" of "Modern"
    // is {5, 2}, while the space between stays unmarked.
    EXPECT_EQ(cell->titleLabel()->highlightRanges(), (QList<TextRange>{{0, 4}, {5, 2}}));
    EXPECT_EQ(cell->subtitleLabel()->text(), "London");
    EXPECT_EQ(cell->subtitleLabel()->highlightRanges(), QList<TextRange>());
    // Completions cover the whole world: no position goes with them.
    for (const FakeHttpRequest &asked : geocoder.requests(QStringLiteral("autocomplete")))
        EXPECT_FALSE(asked.query.hasQueryItem("focus.point.lat"));
    // One request for the one pause.
    EXPECT_EQ(geocoder.requests(QStringLiteral("autocomplete")).size(), 1);
}

// What a completion row draws, in a phone-sized window and in the smallest
// one: the plain text of the completion (never markup), cut with "…" where
// the row is too narrow, and yellow behind the typed words' letters that
// show, nowhere else.
class PlaceSearchAtSize : public PlaceSearchTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(PlaceSearchAtSize, CompletionRowsDrawTheirPlainTextWithTheTypedWordsMarked)
{
    // A third place whose name is too long for either width, so at least one row has to be cut and
    // the prefix checks below get exercised.
    geocoder.places.append({.name = "Tate Modern Gallery of International Modern and Contemporary Art",
                            .latitude = 51.5076,
                            .longitude = -0.0994,
                            .street = "Bankside",
                            .locality = "London"});
    // The window is resized before the search opens, so the rows are laid out at the parameter's
    // size.
    window->resize(GetParam());
    settleUi();
    openSearch();
    typeInSearch(QStringLiteral("tate mo"));
    ASSERT_TRUE(waitFor([&] { return suggestions() && suggestions()->numberOfRows() == 3; }));
    settleUi();
    // Titles and ranges come from the completer itself, so the pixels are compared with its answer
    // rather than with fixed text.
    const QList<LocalSearchCompletion> completions = search->suggestionController()->completerResults().value();

    // Scans one pixel column from top to bottom and reports whether any pixel is yellow: red and
    // green above 200, blue below 80.
    const auto isMarked = [](const QImage &image, int x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80)
                return true;
        }
        return false;
    };
    bool cut = false;
    for (int row = 0; row < completions.size(); ++row) {
        auto *cell = qobject_cast<SuggestedCompletionTableViewCell *>(suggestions()->cell(row));
        ASSERT_NE(cell, nullptr);
        HighlightedTextLabel *title = cell->titleLabel();
        const QString full = completions.at(row).title;
        const QString drawn = title->displayedText();
        EXPECT_FALSE(drawn.contains('<')) << drawn.toStdString();
        // A trailing U+2026 means the row was cut. The visible part is the drawn text without it,
        // and it must be a strict prefix of the full title.
        const bool elided = drawn.endsWith(QChar(0x2026));
        cut = cut || elided;
        const QString shown = elided ? drawn.chopped(1) : drawn;
        EXPECT_TRUE(elided ? full.startsWith(shown) && shown.size() < full.size() : drawn == full)
            << "drawn \"" << drawn.toStdString() << "\" for \"" << full.toStdString() << "\"";
        // The drawn line, ellipsis included, must fit inside the label's contents width.
        EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(drawn), title->contentsRect().width());

        // The middle of every stretch of the drawn line: marked or not, as
        // the completion says.
        const QImage image = title->grab().toImage();
        const QFontMetrics metrics(title->font());
        QList<bool> marks(shown.size(), false);
        // Ranges are clipped to the shown length, so marks that fall past the ellipsis are dropped
        // instead of indexing beyond marks.
        for (const TextRange &range : completions.at(row).titleHighlightRanges)
            for (qsizetype i = range.location; i < std::min(range.location + range.length, shown.size()); ++i)
                marks[i] = true;
        // Each row must show at least one marked letter; otherwise the colour check would only
        // ever test unmarked text.
        ASSERT_TRUE(marks.contains(true)) << full.toStdString();
        // Walks runs of equal marks. For "Tate Modern" with {0, 4} and {5, 2} the runs are "Tate",
        // " ", "Mo" and "dern"; the lone space draws nothing and is skipped.
        for (qsizetype from = 0; from < shown.size();) {
            qsizetype to = from;
            while (to < shown.size() && marks.at(to) == marks.at(from))
                ++to;
            const QString stretch = shown.mid(from, to - from);
            if (!stretch.trimmed().isEmpty()) {
                // The probe x is the contents' left edge, plus the advance of everything before
                // the run, plus half the run's own advance: the run's horizontal middle.
                const int x = title->contentsRect().left() + metrics.horizontalAdvance(shown.left(from)) +
                              metrics.horizontalAdvance(stretch) / 2;
                EXPECT_EQ(isMarked(image, x), marks.at(from))
                    << GetParam().width() << " wide, row " << row << ": \"" << stretch.toStdString() << "\" of \""
                    << full.toStdString() << "\"";
            }
            from = to;
        }
    }
    // Fails if no row was cut at this size, since the elided branch above would then have gone
    // unchecked.
    EXPECT_TRUE(cut) << "the long name fits: nothing checks the cut";
}

// The name generator turns each size into its test name, such as 390x844.
INSTANTIATE_TEST_SUITE_P(Sizes, PlaceSearchAtSize, ::testing::Values(QSize(390, 844), QSize(320, 480)),
                         [](const ::testing::TestParamInfo<QSize> &size) {
                             return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

// A screen reader reads each completion by its plain text, not by the
// marks of what matched.
TEST_F(PlaceSearchTest, CompletionsAreReadByTheirPlainText)
{
    openSearch();
    typeInSearch(QStringLiteral("tate mo"));
    ASSERT_TRUE(waitFor([&] { return suggestions() && suggestions()->numberOfRows() == 2; }));
    const std::optional<QList<LocalSearchCompletion>> completions = search->suggestionController()->completerResults();
    ASSERT_TRUE(completions.has_value());
    QStringList expected;
    for (const LocalSearchCompletion &completion : *completions)
        expected.append(completion.title + ", " + completion.subtitle);
    ASSERT_EQ(expected.value(0), "Tate Modern, London");

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(suggestions()->list());
    ASSERT_NE(list, nullptr);
    QStringList read;
    // Only children with the ListItem role are collected, so other accessible children of the list
    // are not compared.
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface *row = list->child(i); row && row->role() == QAccessible::ListItem)
            read.append(row->text(QAccessible::Name));
    EXPECT_EQ(read, expected);
}

TEST_F(PlaceSearchTest, ChoosingACompletionSearchesForItAndClosesTheList)
{
    openSearch();
    typeInSearch(QStringLiteral("liver"));
    ASSERT_TRUE(waitFor([&] { return suggestions() && suggestions()->numberOfRows() == 1; }));

    // Picking the completion closes the search controller and puts the title in the bar. It then
    // searches for the title and subtitle joined by a comma.
    tapRow(suggestions(), 0);

    EXPECT_FALSE(search->searchController()->isActive());
    EXPECT_FALSE(search->suggestionController()->isVisible());
    EXPECT_EQ(bar()->text(), "Tate Liverpool");
    ASSERT_TRUE(waitFor([&] { return search->places().has_value(); }));
    EXPECT_EQ(geocoder.requests(QStringLiteral("search")).value(0).query.queryItemValue("text"),
              "Tate Liverpool, Liverpool");
    EXPECT_EQ(cellText(search->tableView(), 0, "textLabel"), "Tate Liverpool");
}

TEST_F(PlaceSearchTest, SeveralPlacesGiveOneRowAndUseLocationHandsBackTheFirst)
{
    openSearch();
    QStringList handedBack;
    search->locationSelectedCallBack = [&](const QString &place) { handedBack << place; };
    // Use Location is off before any search has found places.
    EXPECT_FALSE(barButton("useLocationButton")->isEnabled());

    searchFor(QStringLiteral("tate"));

    // Four places come back, but the table shows a single row built from the first.
    ASSERT_EQ(search->places()->size(), 4);
    EXPECT_EQ(search->tableView()->numberOfRows(), 1);
    EXPECT_EQ(cellText(search->tableView(), 0, "textLabel"), "Tate Modern");
    EXPECT_EQ(cellText(search->tableView(), 0, "detailTextLabel"), "Bankside London");
    ASSERT_TRUE(barButton("useLocationButton")->isEnabled());

    tapBarButton("useLocationButton");

    // The callback receives the name, a comma and a newline, then street and locality.
    EXPECT_EQ(handedBack, QStringList{"Tate Modern,\nBankside London"});
    EXPECT_TRUE(waitFor([&] { return !navigation || !navigation->isPresented(); }));
}

TEST_F(PlaceSearchTest, UseLocationStaysOffFromTheStartOfASearchUntilItFindsPlaces)
{
    openSearch();
    searchFor(QStringLiteral("tate"));
    ASSERT_TRUE(barButton("useLocationButton")->isEnabled());
    // From here on, requests whose path ends in "search" get a held response, so the next search
    // stays in flight with no answer.
    geocoder.intercept = [](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
        if (request.path.endsWith("search"))
            return FakeHttpResponse::held();
        return std::nullopt;
    };

    bar()->searchField()->setText(QStringLiteral("tate britain"));
    QTest::keyClick(bar()->searchField(), Qt::Key_Return);
    settleUi();

    // Starting the new search turns Use Location off and clears the old rows at once, before any
    // answer arrives.
    EXPECT_FALSE(barButton("useLocationButton")->isEnabled());
    EXPECT_EQ(search->tableView()->numberOfRows(), 0);
    // Pressed anyway, it does nothing.
    search->useLocationTapped();
    // Calling the handler directly bypasses the disabled button; the screen stays presented.
    EXPECT_TRUE(navigation->isPresented());
}

TEST_F(PlaceSearchTest, AFailedSearchSaysWhyAndKeepsUseLocationOff)
{
    // No Places.json anywhere: no service.
    IsolatedConfigFolders config;
    // A provider built from the isolated configuration has no base URL, so the search fails and
    // the alert names the geocoderBaseURL key.
    PlaceProvider::setShared(std::make_shared<PeliasPlaceProvider>(PlacesConfiguration::load()));
    openSearch();

    bar()->searchField()->setText(QStringLiteral("tate"));
    QTest::keyClick(bar()->searchField(), Qt::Key_Return);

    ASSERT_TRUE(waitFor([&] { return AlertController::presentedAlert() != nullptr; }));
    AlertController *alert = AlertController::presentedAlert();
    EXPECT_EQ(alert->alertTitle(), "Could not find any places.");
    EXPECT_TRUE(alert->message().contains("geocoderBaseURL")) << alert->message().toStdString();
    EXPECT_EQ(titles(alert), QStringList{"OK"});
    // After the failure no places are stored and Use Location stays off.
    EXPECT_FALSE(barButton("useLocationButton")->isEnabled());
    EXPECT_FALSE(search->places().has_value());
}

TEST_F(PlaceSearchTest, CancelClosesTheSearchAndHandsNothingBack)
{
    openSearch();
    bool handedBack = false;
    search->locationSelectedCallBack = [&](const QString &) { handedBack = true; };
    searchFor(QStringLiteral("tate"));

    tapBarButton("cancelButton");

    // Cancel dismisses without calling locationSelectedCallBack, even though places were found.
    EXPECT_FALSE(handedBack);
    EXPECT_TRUE(waitFor([&] { return !navigation || !navigation->isPresented(); }));
}

TEST_F(PlaceSearchTest, LocationServicesThatAreOffOrDeniedAreSaidEachTimeTheSearchComesBack)
{
    // Each case holds a source maker, a fragment of the expected message, and the alert's buttons
    // in order.
    struct Case {
        const char *name;
        PositioningLocationManager::SourceMaker source;
        QString message;
        QStringList actions;
        bool saidAtFirst; // a refusal is only known once the position was asked for
    };
    // "off" has the maker return no source, which is known at once. "denied" has a source that
    // fails with AccessError, but only once a position is asked for.
    const QList<Case> cases{
        {"off", [](QObject *) { return nullptr; }, "This computer can't tell where it is.", {"OK"}, true},
        {"denied", [](QObject *parent) {
             return new FailingPositionSource(QGeoPositionInfoSource::AccessError, parent);
         }, "may not use your location",
         {"Cancel", "Settings"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // useSource applies only to searches opened after it, so it must come before openSearch.
        useSource(c.source);
        openSearch();
        // Spins the event loop briefly so the position request can be made and, for denied,
        // refused.
        PlacesTest::spin(100);
        if (c.saidAtFirst) {
            ASSERT_NE(AlertController::presentedAlert(), nullptr);
            // The alert shown at first is closed with its first button, so the foreground checks
            // start with no alert up.
            press(c.actions.first());
        } else {
            EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        }
        // Two returns to the foreground, each answered with the last button. For denied that
        // button is Settings, which is why settings are opened twice.
        for (int time = 0; time < 2; ++time) {
            AppForeground::shared().notifyWillEnterForeground();
            settleUi();
            AlertController *alert = AlertController::presentedAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->alertTitle(), "Location Services");
            EXPECT_TRUE(alert->message().contains(c.message)) << alert->message().toStdString();
            EXPECT_EQ(titles(alert), c.actions);
            // Coming back while it is up says it once.
            AppForeground::shared().notifyWillEnterForeground();
            settleUi();
            EXPECT_EQ(AlertController::presentedAlerts().size(), 1);
            press(c.actions.last());
        }
        if (c.actions.contains("Settings")) {
            EXPECT_EQ(picker->settingsOpened, 2);
        }
        // Searching still works, over the whole world.
        searchFor(QStringLiteral("tate"));
        const QList<FakeHttpRequest> searches = geocoder.requests(QStringLiteral("search"));
        ASSERT_EQ(searches.size(), 1);
        // With no position known, the search request carries no focus point.
        EXPECT_FALSE(searches[0].query.hasQueryItem("focus.point.lat"));
        tapBarButton("cancelButton");
        // Requests are cleared so the next case's count of exactly one search starts from zero.
        geocoder.server.clearRequests();
    }
}

TEST_F(PlaceSearchTest, TheMapsOfOneAndOfAllPlacesComeFromTheSearch)
{
    openSearch();
    ASSERT_TRUE(waitFor([&] { return search->currentPlacemark().has_value(); }));
    searchFor(QStringLiteral("tate"));
    // The search's region is kept to compare against both maps.
    const CoordinateRegion searched = search->boundingRegion();

    tapRow(search->tableView(), 0);
    ASSERT_NE(shownMap(), nullptr);
    EXPECT_EQ(shownMap()->title(), "Tate Modern");
    ASSERT_EQ(shownMap()->mapItems()->size(), 1);
    // Centred on the place, as wide as the last search's region.
    EXPECT_EQ(shownMap()->boundingRegion()->center, QGeoCoordinate(51.507595, -0.099356));
    EXPECT_EQ(shownMap()->boundingRegion()->latitudeDelta, searched.latitudeDelta);
    ASSERT_TRUE(navigation->navigationBar()->backButton()->isVisible());
    QTest::mouseClick(navigation->navigationBar()->backButton(), Qt::LeftButton);
    settleUi();

    // Show All maps all four places, each with an annotation, over exactly the search's region.
    QTest::mouseClick(search->findChild<QPushButton *>("showAllButton"), Qt::LeftButton);
    settleUi();
    ASSERT_NE(shownMap(), nullptr);
    EXPECT_EQ(shownMap()->title(), "All Places");
    EXPECT_EQ(shownMap()->mapItems()->size(), 4);
    EXPECT_EQ(shownMap()->mapView()->annotations().size(), 4);
    EXPECT_EQ(shownMap()->boundingRegion(), searched);
}

TEST_F(PlaceSearchTest, TheCompletersErrorLineHoldsNoQuery)
{
    geocoder.intercept = [](const FakeHttpRequest &request) -> std::optional<FakeHttpResponse> {
        if (request.path.endsWith("autocomplete"))
            return FakeHttpResponse::json(500, {});
        return std::nullopt;
    };
    // Capture collects console lines for as long as it lives.
    ConsoleLog::Capture console;
    openSearch();

    typeInSearch(QStringLiteral("secret garden"));

    ASSERT_TRUE(waitFor([&] { return !console.lines().filter("encountered an error").isEmpty(); }));
    const QString line = console.lines().filter("encountered an error").first();
    EXPECT_TRUE(line.startsWith("MKLocalSearchCompleter encountered an error: ")) << line.toStdString();
    // The typed words must not appear in the logged error line.
    EXPECT_FALSE(line.contains("secret")) << line.toStdString();
}
