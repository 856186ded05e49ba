#pragma once

#include "CoordinateRegion.h"
#include "LocalSearchCompleter.h"
#include "LocalSearchCompletion.h"
#include "Placemark.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class SearchController;
class SectionTableView;

// The completions of what is typed into the place search, under its search
// bar: one row per completion, its matching parts marked in yellow. The
// completer lives only while the list is in view, and always covers the
// whole world; a known city only changes the header.
class SuggestionsTableViewController : public ViewController {
    Q_OBJECT
public:
    explicit SuggestionsTableViewController(QWidget *parent = nullptr);
    ~SuggestionsTableViewController() override;

    LocalSearchCompleter *searchCompleter() const { return m_searchCompleter; }
    CoordinateRegion searchRegion() const { return m_searchRegion; }
    std::optional<Placemark> currentPlacemark() const { return m_currentPlacemark; }
    std::optional<QList<LocalSearchCompletion>> completerResults() const { return m_completerResults; }
    SectionTableView *tableView() const { return m_table; }

    void startCompleter();
    void applyPlacemark(const std::optional<Placemark> &placemark);

    // The results updater's call: the completer gets the bar's text.
    void updateSearchResults(SearchController *searchController);

    // A row was chosen; the screen under the list handles it.
    std::function<void(SectionTableView *table, int row)> didSelectRow;
    // The row kept for the keys while the field has them changed (-1: none).
    std::function<void(SectionTableView *table, int row)> keptRowChanged;
    // Esc on the list; true when the screen under it closed the list.
    std::function<bool()> escapePressed;

    // "Search Results", or the same near the placemark's city.
    static QString headerTitle(const std::optional<Placemark> &placemark);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool removingFromParent) override;

private:
    void completerDidUpdateResults();
    void completerDidFail(const QString &description);
    void reloadData();

    QPointer<LocalSearchCompleter> m_searchCompleter;
    CoordinateRegion m_searchRegion = CoordinateRegion::world();
    std::optional<Placemark> m_currentPlacemark;
    std::optional<QList<LocalSearchCompletion>> m_completerResults;
    SectionTableView *m_table = nullptr;
};
