/*
 * A Location row text view whose toolbar opens the storyboard's location search from the key
 * window's root screen. The search's first screen, if it is a SearchResultTableViewController,
 * gets a callback that shows the chosen place and writes the field's whole text as the row's
 * value. Both pointers to the search are QPointers, so the accessors return null once it is
 * destroyed.
 */
#include "PeloraLocationTextView.h"

#include "AppWindow.h"
#include "LocalizationTable.h"
#include "MainStoryboard.h"
#include "NavigationController.h"
#include "SearchResultTableViewController.h"

PeloraLocationTextView::PeloraLocationTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                               QWidget *parent)
    : PeloraMultilineTextView(std::move(inputTemplate), placeholderText(), true, parent)
{
    setObjectName(QStringLiteral("peloraLocationTextView"));
    showValueOrPlaceholder();
    QPointer<PeloraLocationTextView> self = this;
    setToolbarAction({localizedString(searchTitle()), [self] {
                          if (self)
                              self->mapActionTapped();
                      }});
}

PeloraLocationTextView::~PeloraLocationTextView() = default;

SearchResultTableViewController *PeloraLocationTextView::mapSearchVC() const
{
    return m_mapSearchVC;
}

NavigationController *PeloraLocationTextView::locationNavigationController() const
{
    return m_locationNavigationController;
}

bool PeloraLocationTextView::returnTyped()
{
    // An address may take several lines.
    insertPlainText(QStringLiteral("\n"));
    return true;
}

void PeloraLocationTextView::mapActionTapped()
{
    // Each tap builds a fresh search stack, and the members are repointed at it, so the accessors
    // describe the last tap only.
    NavigationController *navigation = MainStoryboard::instantiateLocationSearch();
    m_locationNavigationController = navigation;
    AppWindow *window = AppWindow::keyWindow();
    // A presented search belongs to its presenter; one that could not be
    // presented (no root screen) is this row's until the next search or
    // the row goes.
    m_unpresentedSearch.reset();
    if (ViewController *root = window ? window->rootViewController() : nullptr)
        root->present(navigation);
    else
        m_unpresentedSearch.reset(navigation);
    // value(0) gives null on an empty stack and qobject_cast gives null for any other first
    // screen; either way no callback is set.
    auto *search = qobject_cast<SearchResultTableViewController *>(navigation->viewControllers().value(0));
    m_mapSearchVC = search;
    if (!search)
        return;
    QPointer<PeloraLocationTextView> self = this;
    search->locationSelectedCallBack = [self](const QString &place) {
        if (!self)
            return;
        // The value written is the field's text after showText, not the place string as received.
        self->showText(place);
        self->write(self->toPlainText());
    };
}
