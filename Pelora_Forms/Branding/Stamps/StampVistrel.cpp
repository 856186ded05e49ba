/*
 * Runs the stamp list screen: it embeds a lazily made card list and a floating add button, and
 * passes taps, adds and the list's closing to the coordinator delegate. Each appearance creates a
 * new StampListViewModel, binds its passSubject to the list and then reads, so the rows the read
 * publishes go through applyRows. A deletion removes through the view model, re-reads and presents
 * any error; an empty result schedules a delayed hint that checks again before it shows.
 */
#include "StampVistrel.h"

#include "AlertController.h"
#include "Constants.h"
#include "FloatingButton.h"
#include "ListViewModel.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "RowDeletionQuestion.h"
#include "SearchableCardList.h"
#include "StampListViewModel.h"
#include "Toast.h"
#include "UiAppearance.h"

StampVistrel::StampVistrel(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("StampVistrel"));
}

StampVistrel::~StampVistrel()
{
    // Dropped first: the rows binding's callback holds a raw this, so it has to end before the
    // rest of the screen is torn down.
    cancellable.reset();
}

StampVistrel::List *StampVistrel::listView()
{
    if (!m_listView) {
        m_listView = new List(std::make_shared<ListViewModel>());
        // Loaded before it has a parent: it finds no bar to hide, so the
        // title and the back button stay.
        m_listView->loadViewIfNeeded();
    }
    return m_listView;
}

FloatingButton *StampVistrel::floatingButton()
{
    if (!m_floatingButton)
        m_floatingButton = new FloatingButton(this);
    return m_floatingButton;
}

std::shared_ptr<StampListViewModel> StampVistrel::stampListViewModel() const
{
    return std::dynamic_pointer_cast<StampListViewModel>(viewModel);
}

StampVistrel::Rows StampVistrel::shownRows() const
{
    if (!m_listView || !m_listView->data())
        return {};
    return *m_listView->data();
}

void StampVistrel::viewDidLoad()
{
    setTitle(localizedString(QStringLiteral("Stamps")));
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    embedListView();
    QPointer<StampVistrel> self = this;
    listView()->selectedCallback = [self](const Tavrix::ListUIModelPtr &row) {
        if (self)
            self->selectRow(row);
    };
    listView()->deleteAction = SearchableCardList::action(this, &StampVistrel::deleteStamp);
    RowDeletionQuestion::attach(listView(), this, localizedString(QStringLiteral("Are you sure to delete the stamp?")));
    layoutFloatingButton();
}

void StampVistrel::embedListView()
{
    List *list = listView();
    list->setParent(this);
    pinToContent(list, QMargins());
    list->show();
}

void StampVistrel::layoutFloatingButton()
{
    QPointer<StampVistrel> self = this;
    floatingButton()->buttonPressedAction = [self] {
        if (self)
            self->newStamp();
    };
    floatingButton()->pinTo(this);
}

void StampVistrel::viewWillAppear(bool)
{
    loadStamps();
}

void StampVistrel::viewWillDisappear(bool removingFromParent)
{
    ViewController::viewWillDisappear(removingFromParent);
    // Popped, not covered by the editor it pushed.
    if (!removingFromParent)
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->stampListClosed(coordinator());
}

void StampVistrel::setUpViewModel()
{
    auto model = std::make_shared<StampListViewModel>(this);
    viewModel = model;
    // Binding comes before the read so that the rows the read publishes reach applyRows.
    bindViewModel();
    model->executeRead();
}

void StampVistrel::bindViewModel()
{
    const auto model = stampListViewModel();
    // Without a model or subject, any binding to an earlier model is dropped and nothing new is
    // bound.
    if (!model || !model->passSubject) {
        cancellable.reset();
        return;
    }
    cancellable =
        SearchableCardList::bindRows(*model->passSubject, this, [this](const Rows &rows) { applyRows(rows); });
}

void StampVistrel::applyRows(const Rows &rows)
{
    SearchableCardList::showRows(listView(), rows);
    if (rows.isEmpty())
        showEmptyHint();
}

void StampVistrel::showEmptyHint()
{
    // Dropped with the screen; shown only while the person still looks at
    // an empty list.
    MainScheduler::after(1.0, this, [this] {
        // Both checks run once the second has passed: if the screen was left or a stamp appeared
        // in the meantime, no toast shows.
        if (isAppeared() && shownRows().isEmpty())
            Toast::show(this, Constants::Hint::createStamp(), Constants::Hint::spacing());
    });
}

bool StampVistrel::isFrontmost() const
{
    NavigationController *navigation = navigationController();
    // Without a navigation controller, frontmost only means nothing is presented over this screen;
    // with one, this must also be the top screen and the stack must present nothing.
    if (!navigation)
        return !presentedViewController();
    return navigation->topViewController() == this && !navigation->presentedViewController() &&
           !presentedViewController();
}

void StampVistrel::selectRow(const Tavrix::ListUIModelPtr &row)
{
    if (!row || !isFrontmost())
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->editStamp(coordinator(), this, row->name);
}

void StampVistrel::newStamp()
{
    if (!isFrontmost())
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->newStamp(coordinator(), this);
}

void StampVistrel::deleteStamp(const Tavrix::IndexPath &indexPath)
{
    const auto model = stampListViewModel();
    if (!model)
        return;
    const Tavrix::ListUIModelPtr row = SearchableCardList::rowAt(m_listView.data(), indexPath);
    // An index path that maps to no row clears the name to delete instead of leaving an earlier
    // one in place.
    model->stampNameToDelete = row ? row->name : std::nullopt;
    const std::optional<DatabaseError> error = model->remove();
    // The list is re-read whether or not the removal failed, so it shows what the database holds.
    model->executeRead();
    if (error) {
        auto *alert = new AlertController(localizedString(QStringLiteral("Error")), error->reason());
        alert->addAction(QStringLiteral("OK"));
        // The alert goes through the navigation controller when there is one; otherwise this
        // screen presents it.
        if (NavigationController *navigation = navigationController())
            navigation->present(alert);
        else
            present(alert);
    }
}
