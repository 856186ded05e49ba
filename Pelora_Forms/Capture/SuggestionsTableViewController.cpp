/*
 * Shows the completions for the search bar's text as a one-section table. The completer is rebuilt
 * on each appearance and deleted on each disappearance; updateSearchResults feeds it the bar's
 * text, its results callback stores the completions and reloadData rebuilds every cell. Row
 * choices, the kept keyboard row and Esc go through the table to the owner's callbacks, with the
 * table passed along so the owner can tell which list it came from.
 */
#include "SuggestionsTableViewController.h"

#include "ConsoleLog.h"
#include "LocalSearchCompleter.h"
#include "LocalizationTable.h"
#include "SearchBar.h"
#include "SearchController.h"
#include "SectionTableView.h"
#include "SuggestedCompletionTableViewCell.h"
#include "UiAppearance.h"

#include <QVBoxLayout>

SuggestionsTableViewController::SuggestionsTableViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("SuggestionsTableViewController"));
}

SuggestionsTableViewController::~SuggestionsTableViewController()
{
    // A QPointer: when viewDidDisappear already deleted the completer it reads null here, and
    // deleting null does nothing.
    delete m_searchCompleter;
}

void SuggestionsTableViewController::viewDidLoad()
{
    // The grouped style: rows on white over a light grey ground.
    UiAppearance::fillBackground(this, QColor(242, 242, 247));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_table = new SectionTableView(this);
    m_table->setObjectName(QStringLiteral("suggestionsTable"));
    column->addWidget(m_table);
    // Passes the table with the row, so one handler can serve this list and others.
    m_table->didSelectRow = [this](int row) {
        if (didSelectRow)
            didSelectRow(m_table, row);
    };
    m_table->escapePressed = [this] { return escapePressed && escapePressed(); };
    m_table->keptRowChanged = [this](int row) {
        if (keptRowChanged)
            keptRowChanged(m_table, row);
    };
    // Before any completions arrive, this gives an empty table under its header.
    reloadData();
}

void SuggestionsTableViewController::viewWillAppear(bool)
{
    startCompleter();
}

void SuggestionsTableViewController::viewDidDisappear(bool)
{
    // No completions while hidden; the QPointer turns null, so applyPlacemark and
    // updateSearchResults skip the completer until the next appearance.
    delete m_searchCompleter;
}

void SuggestionsTableViewController::startCompleter()
{
    // A repeated appearance replaces the completer, so no two of them run at once.
    delete m_searchCompleter;
    m_searchCompleter = new LocalSearchCompleter(this);
    m_searchCompleter->completerDidUpdateResults = [this](LocalSearchCompleter *) { completerDidUpdateResults(); };
    m_searchCompleter->didFailWithError = [this](LocalSearchCompleter *, const PlaceSearchError &error) {
        completerDidFail(error.localizedDescription.value_or(QString()));
    };
    m_searchCompleter->setPointsOfInterestOnly(true);
    // m_searchRegion is set nowhere here and stays the world region.
    m_searchCompleter->setRegion(m_searchRegion);
}

void SuggestionsTableViewController::applyPlacemark(const std::optional<Placemark> &placemark)
{
    m_currentPlacemark = placemark;
    // Reapplies the same region; of the placemark, only the header uses anything.
    if (m_searchCompleter)
        m_searchCompleter->setRegion(m_searchRegion);
    if (m_table)
        m_table->setHeaderTitle(headerTitle(m_currentPlacemark));
}

void SuggestionsTableViewController::updateSearchResults(SearchController *searchController)
{
    if (m_searchCompleter && searchController && searchController->searchBar())
        m_searchCompleter->setQueryFragment(searchController->searchBar()->text());
}

void SuggestionsTableViewController::completerDidUpdateResults()
{
    // The new results replace the old ones whole.
    m_completerResults = m_searchCompleter->results();
    reloadData();
}

void SuggestionsTableViewController::completerDidFail(const QString &description)
{
    // What was typed stays out of the console.
    ConsoleLog::print(QStringLiteral("MKLocalSearchCompleter encountered an error: ") + description);
}

void SuggestionsTableViewController::reloadData()
{
    if (!m_table)
        return;
    m_table->setHeaderTitle(headerTitle(m_currentPlacemark));
    QList<QWidget *> cells;
    // With no results yet (nullopt), the loop runs on an empty list and the table is emptied.
    for (const LocalSearchCompletion &completion : m_completerResults.value_or(QList<LocalSearchCompletion>())) {
        auto *cell = new SuggestedCompletionTableViewCell;
        cell->setTitle(completion.title, completion.titleHighlightRanges);
        cell->setSubtitle(completion.subtitle, completion.subtitleHighlightRanges);
        // Read by its plain text, not by the marks of what matched.
        QStringList said{completion.title};
        if (!completion.subtitle.isEmpty())
            said.append(completion.subtitle);
        cell->setAccessibleName(said.join(QStringLiteral(", ")));
        cells.append(cell);
    }
    // The table takes the new cells and drops the old ones.
    m_table->setCells(cells, SubtitleTableViewCell::rowHeight);
}

QString SuggestionsTableViewController::headerTitle(const std::optional<Placemark> &placemark)
{
    if (placemark) {
        // Only a placemark with a locality, such as "London", gets the near-city title; any other
        // gets the plain one.
        if (const std::optional<QString> city = placemark->locality())
            return localizedString(QStringLiteral("SEARCH_RESULTS_LOCATION")).arg(*city);
    }
    return localizedString(QStringLiteral("SEARCH_RESULTS"));
}
