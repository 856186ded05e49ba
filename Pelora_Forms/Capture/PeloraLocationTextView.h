#pragma once

#include "PeloraMultilineTextView.h"

#include <QPointer>

#include <memory>

class NavigationController;
class SearchResultTableViewController;

// The control of a "Location" row: a growing multi-line text, placeholder
// "Enter Text", in which a place is typed by hand or taken from the place
// search. Its Done bar holds "Search location", which opens the search as a
// modal screen; the place taken there ("Name,\nAddress") replaces the whole
// text and becomes the row's value. Every edit is written as the value,
// emptied text too; leaving the search without a place changes nothing.
class PeloraLocationTextView : public PeloraMultilineTextView {
    Q_OBJECT
public:
    explicit PeloraLocationTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                    QWidget *parent = nullptr);
    ~PeloraLocationTextView() override;

    static QString placeholderText() { return QStringLiteral("Enter Text"); }
    static QString searchTitle() { return QStringLiteral("Search location"); }

    // The search of the last "Search location"; null before the first.
    SearchResultTableViewController *mapSearchVC() const;
    NavigationController *locationNavigationController() const;

    // "Search location": presents a new search from the window's root
    // screen and takes the place it hands back.
    void mapActionTapped();

protected:
    bool returnTyped() override;

private:
    QPointer<SearchResultTableViewController> m_mapSearchVC;
    QPointer<NavigationController> m_locationNavigationController;
    std::unique_ptr<NavigationController> m_unpresentedSearch;
};
