// What typing into the place search costs a person, through the screen's own
// code (search bar, completion list, completer, the Pelias client) against a
// geocoder on this computer answering with eight places: each key typed, and
// the wait from the end of a typing pause until the completions show. The
// typing is "tate modern cafe", a key every 0.12 s and a pause after each
// word (the scheduler's test clock stands in for the person's time), so the
// count of requests per pause must be 1. Each repetition is one key or one
// pause; the report gives median, p90 and p99.
//   PlaceCompletionBench      (Release build, offscreen)
#include "AppWindow.h"
#include "BenchMain.h"
#include "Latency.h"
#include "LocalSearchCompleter.h"
#include "LocationManager.h"
#include "LoopbackHttpServer.h"
#include "MainScheduler.h"
#include "MainStoryboard.h"
#include "NavigationController.h"
#include "PeliasPlaceProvider.h"
#include "PlaceProvider.h"
#include "SearchBar.h"
#include "SearchController.h"
#include "SearchResultTableViewController.h"
#include "SectionTableView.h"
#include "SuggestionsTableViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Eight places, the answer to every completion asked.
QByteArray eightPlaces()
{
    QJsonArray features;
    const QStringList names{"Tate Modern",  "Tate Modern Cafe", "Tate Modern Shop", "Tate Modern Restaurant",
                            "Tate Britain", "Tate Liverpool",   "Tate St Ives",     "Tate Modern Blavatnik Building"};
    for (int i = 0; i < names.size(); ++i) {
        features.append(QJsonObject{
            {"type", "Feature"},
            {"geometry", QJsonObject{{"type", "Point"}, {"coordinates", QJsonArray{-0.0993 + i * 0.001, 51.5076}}}},
            {"properties", QJsonObject{{"name", names[i]},
                                       {"label", names[i] + ", London, England, United Kingdom"},
                                       {"street", "Bankside"},
                                       {"locality", "London"}}}});
    }
    return QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}}).toJson();
}

// A position that never comes: the search opens without an alert.
class NoFixLocationManager : public LocationManager {
public:
    bool locationServicesEnabled() override { return true; }
    AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::NotDetermined; }
    void requestWhenInUseAuthorization() override {}
    void requestLocation() override {}
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Scene {
    LoopbackHttpServer geocoder{"application/json", eightPlaces()};
    AppWindow window;
    SearchResultTableViewController *search = nullptr;

    Scene()
    {
        MainScheduler::useTestClock(true);
        LocationManager::setMaker([] { return std::make_unique<NoFixLocationManager>(); });
        PlacesConfiguration configuration;
        configuration.geocoderBaseURL = QUrl(geocoder.address(QStringLiteral("/v1")));
        PlaceProvider::setShared(std::make_shared<PeliasPlaceProvider>(configuration));
        auto *root = new ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        NavigationController *navigation = MainStoryboard::instantiateLocationSearch();
        root->present(navigation);
        settle();
        search = qobject_cast<SearchResultTableViewController *>(navigation->viewControllers().value(0));
        field()->setFocus(Qt::MouseFocusReason);
        settle();
    }
    QLineEdit *field() const { return search->searchController()->searchBar()->searchField(); }
    SectionTableView *list() const { return search->suggestionController()->tableView(); }

    // A key as a person types it, 0.12 s after the one before.
    void type(char key)
    {
        QTest::keyClick(field(), key);
        settle();
    }
    void personTime(double seconds)
    {
        MainScheduler::advance(seconds);
        settle();
    }
    // Waits until the list shows the eight completions of a new request.
    bool completionsShown(int requestsBefore)
    {
        QElapsedTimer wait;
        wait.start();
        while ((geocoder.requests == requestsBefore || list()->numberOfRows() != 8) && wait.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return list()->numberOfRows() == 8;
    }
    // Empties the field and lets the emptied list settle.
    void startOver()
    {
        field()->clear();
        personTime(LocalSearchCompleter::typingPause);
    }
};

Scene &scene()
{
    return Kept<Scene>::get();
}

const QByteArray word = QByteArrayLiteral("tatemodern");

// One key typed in the middle of a word: the field, the completer's pause
// restarted. After each word (outside the measured time) the pause passes,
// its completions show, and the field is emptied again.
void CompletionKeystroke(benchmark::State &state)
{
    Scene &s = scene();
    static int at = 0;
    for (auto _ : state) {
        if (at == word.size()) {
            const int before = s.geocoder.requests;
            s.personTime(LocalSearchCompleter::typingPause);
            if (!s.completionsShown(before))
                state.SkipWithError("the completions did not show");
            s.startOver();
            at = 0;
        }
        const int before = s.geocoder.requests;
        const auto start = Clock::now();
        s.type(word.at(at++));
        state.SetIterationTime(seconds(start));
        s.personTime(0.12);
        if (s.geocoder.requests != before)
            state.SkipWithError("a key sent a request before the pause");
    }
}

// A word typed, then the end of the typing pause until its completions show:
// the request, the answer, the list rebuilt (the time from the pause's end).
void CompletionPauseToList(benchmark::State &state)
{
    Scene &s = scene();
    static int requests = 0;
    static int pauses = 0;
    for (auto _ : state) {
        s.startOver();
        for (const char key : word.left(6)) {
            s.type(key);
            s.personTime(0.12);
        }
        const int before = s.geocoder.requests;
        const auto start = Clock::now();
        s.personTime(LocalSearchCompleter::typingPause - 0.12);
        const bool shown = s.completionsShown(before);
        state.SetIterationTime(seconds(start));
        if (!shown)
            state.SkipWithError("the completions did not show");
        requests += s.geocoder.requests - before;
        ++pauses;
    }
    state.counters["requests_per_pause"] = static_cast<double>(requests) / std::max(1, pauses);
}

} // namespace

BENCHMARK(CompletionKeystroke)->Apply([](auto *b) { singleOperations(b, 300); });
BENCHMARK(CompletionPauseToList)->Apply([](auto *b) { singleOperations(b, 200); });

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, {}, [] { Kept<Scene>::letGo(); });
}
