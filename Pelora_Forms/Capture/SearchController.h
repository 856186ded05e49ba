#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class SearchBar;
class ViewController;

// The search of a screen: its search bar and the screen of results shown
// under the bar while the search is active and the bar holds text. The
// results screen is embedded in the screen that defines the presentation
// context (the host) and comes into and out of view with the usual
// lifecycle calls. The results updater hears of every change of the text.
class SearchController : public QObject {
    Q_OBJECT
public:
    SearchController(ViewController *searchResultsController, QObject *parent = nullptr);
    ~SearchController() override;

    SearchBar *searchBar() const { return m_searchBar; }
    ViewController *searchResultsController() const { return m_results; }

    // Places the bar at the top of host and the results under it.
    void install(ViewController *host);

    bool isActive() const { return m_active; }
    // Deactivating ends editing and takes the results out of view.
    void setActive(bool active);
    // Whether the results show now.
    bool showsResults() const { return m_resultsShown; }

    // The results updater's call.
    std::function<void(SearchController *)> updateSearchResults;
    // The results came into view (true) or went; the host's own content
    // under them is covered meanwhile.
    std::function<void(bool shown)> resultsShownChanged;

    // Keeps the results under the bar; the host calls it when laid out.
    void layoutResults();

private:
    void textChanged();
    void refreshResults();

    QPointer<SearchBar> m_searchBar;
    QPointer<ViewController> m_results;
    QPointer<ViewController> m_host;
    bool m_active = false;
    bool m_resultsShown = false;
};
