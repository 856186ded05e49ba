/*
 * Keeps a SearchBar and a results screen, and shows the results under the bar only while the
 * search is active, a host is installed and the bar holds text. refreshResults is the one place
 * that changes whether the results show. It compares that wish with m_resultsShown and acts only
 * on a change, running the appearance transition and telling resultsShownChanged. install must run
 * before anything can show, because it gives the bar its parent and embeds the results in the
 * host. updateSearchResults hears each change of the text and each time the results come into
 * view.
 */
#include "SearchController.h"

#include "SearchBar.h"
#include "ViewController.h"

#include <QLineEdit>

SearchController::SearchController(ViewController *searchResultsController, QObject *parent)
    : QObject(parent), m_searchBar(new SearchBar), m_results(searchResultsController)
{
    // textChanged comes for setText as well as for typing, so the updater also hears text put
    // there by the screen.
    connect(m_searchBar->searchField(), &QLineEdit::textChanged, this, &SearchController::textChanged);
    // Typing makes the search active, as a tap into the bar does; text put
    // there by the screen (a chosen completion) does not.
    connect(m_searchBar->searchField(), &QLineEdit::textEdited, this, [this] {
        if (m_active)
            return;
        m_active = true;
        refreshResults();
    });
}

SearchController::~SearchController()
{
    // The QPointer is null once the host has deleted the bar, so nothing is deleted twice.
    if (m_searchBar && !m_searchBar->parent())
        delete m_searchBar;
}

void SearchController::install(ViewController *host)
{
    m_host = host;
    m_searchBar->setParent(host);
    m_searchBar->show();
    if (m_results) {
        host->addChildViewController(m_results);
        // The embedded results start hidden; only refreshResults brings them into view.
        m_results->hide();
    }
    layoutResults();
}

void SearchController::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // Ending the editing here hides the bar's Cancel button through its delegate before the
    // results go.
    if (!active && m_searchBar)
        m_searchBar->endEditing();
    refreshResults();
}

void SearchController::textChanged()
{
    if (updateSearchResults)
        updateSearchResults(this);
    refreshResults();
}

void SearchController::refreshResults()
{
    // All five conditions must hold; for example, an active search whose text has just been erased
    // to empty takes the results out of view.
    const bool show = m_active && m_results && m_host && m_searchBar && !m_searchBar->text().isEmpty();
    // Typing a further character while the results already show leaves show unchanged, so nothing
    // is transitioned again.
    if (show == m_resultsShown)
        return;
    m_resultsShown = show;
    if (!m_results)
        return;
    if (show) {
        m_results->loadViewIfNeeded();
        ViewController::transition(nullptr, m_results);
        layoutResults();
        m_results->show();
        m_results->raise();
        // The updater is told again once the results are visible, so they show what the current
        // text asks for.
        if (updateSearchResults)
            updateSearchResults(this);
    } else {
        ViewController::transition(m_results, nullptr);
        m_results->hide();
    }
    if (resultsShownChanged)
        resultsShownChanged(show);
}

void SearchController::layoutResults()
{
    if (!m_host || !m_searchBar)
        return;
    const int barHeight = m_searchBar->sizeHint().height();
    m_searchBar->setGeometry(0, 0, m_host->width(), barHeight);
    if (m_results)
        m_results->setGeometry(0, barHeight, m_host->width(), std::max(0, m_host->height() - barHeight));
}
