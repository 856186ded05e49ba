/*
 * Shows the form templates in an embedded card list and reads them through a
 * PeloraTemplateListViewModel made afresh on each viewWillAppear. List taps, swipes, the floating
 * "+" button and the bar's import and lock buttons become calls on the coordinator delegate, the
 * view model, TemplateFileImport or the lock setting. Rows arrive through the view model's
 * passSubject, and each batch is applied on a later main-loop turn. An empty batch schedules a
 * hint one second later. Opening and naming go to the delegate only while this screen is
 * frontmost, and opening is refused while the lock reads locked.
 */
#include "PeloraTemplateVistrel.h"

#include "AlertController.h"
#include "Constants.h"
#include "FilePicker.h"
#include "FloatingButton.h"
#include "ImageAssets.h"
#include "ListViewModel.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "PeloraTemplateListViewModel.h"
#include "RowDeletionQuestion.h"
#include "TemplateFileImport.h"
#include "Toast.h"
#include "UiAppearance.h"
#include "UserDefaultHandler.h"
#include "ViewAnimator.h"

#include "Tavrix/ListTableView.h"

PeloraTemplateVistrel::PeloraTemplateVistrel(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("PeloraTemplateVistrel"));
}

PeloraTemplateVistrel::~PeloraTemplateVistrel()
{
    // The row subscription is dropped first, as the destructor begins.
    cancellable.reset();
}

PeloraTemplateVistrel::List *PeloraTemplateVistrel::listView()
{
    if (!m_listView) {
        // The list gets a view model of its own; the rows it shows are set later by applyRows.
        m_listView = new List(std::make_shared<ListViewModel>());
        // Loaded before it has a parent: it finds no bar to hide, so the
        // title, "Import JSON" and the lock stay.
        m_listView->loadViewIfNeeded();
    }
    return m_listView;
}

FloatingButton *PeloraTemplateVistrel::floatingButton()
{
    if (!m_floatingButton) {
        m_floatingButton = new FloatingButton(this);
    }
    return m_floatingButton;
}

std::shared_ptr<PeloraTemplateListViewModel> PeloraTemplateVistrel::templateListViewModel() const
{
    // Null when no view model is set or it is of another type; every caller checks.
    return std::dynamic_pointer_cast<PeloraTemplateListViewModel>(viewModel);
}

PeloraTemplateVistrel::ListRows PeloraTemplateVistrel::shownRows() const
{
    // Empty before the list exists or before it holds data.
    if (!m_listView || !m_listView->data())
        return {};
    return *m_listView->data();
}

TemplateLockState PeloraTemplateVistrel::lockState()
{
    // Nothing is cached: after a toggle, the next call, as in updateLockButton, already sees the
    // new state.
    return currentTemplateLockState();
}

void PeloraTemplateVistrel::viewDidLoad()
{
    setTitle(Constants::NavBar::buildFormsTitle());
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    embedListView();
    addFloatingButton();
    setUpListActions();
    setUpBarButtons();
}

void PeloraTemplateVistrel::embedListView()
{
    List *list = listView();
    list->setParent(this);
    // The list spans the full width, with 60 px left free at the top and at the bottom.
    pinToContent(list, QMargins(0, 60, 0, 60));
    list->show();
}

void PeloraTemplateVistrel::addFloatingButton()
{
    QPointer<PeloraTemplateVistrel> self = this;
    floatingButton()->buttonPressedAction = [self] {
        if (self)
            self->newTemplate();
    };
    floatingButton()->pinTo(this);
}

void PeloraTemplateVistrel::setUpListActions()
{
    QPointer<PeloraTemplateVistrel> self = this;
    listView()->selectedCallback = [self](const Tavrix::ListUIModelPtr &row) {
        if (self)
            self->openTemplate(row);
    };
    listView()->deleteAction = [self](const Tavrix::IndexPath &indexPath) {
        if (self)
            self->deleteTemplate(indexPath);
    };
    RowDeletionQuestion::attach(listView(), this, localizedString(QStringLiteral("Are you sure to delete the template?")));
}

void PeloraTemplateVistrel::setUpBarButtons()
{
    QPointer<PeloraTemplateVistrel> self = this;
    BarButtonItem import;
    import.title = localizedString(QStringLiteral("Import JSON"));
    import.objectName = QStringLiteral("importButton");
    import.action = [self] { if (self) self->importFile();
};
navigationItem().rightItems = {import};
updateLockButton();
}

void PeloraTemplateVistrel::viewWillAppear(bool)
{
    // Every appearance builds and binds a new view model; the assignment in bindViewModel replaces
    // the previous subscription object.
    setUpViewModel();
    ViewAnimator::fadeIn(this, 0.75, 0.3);
}

void PeloraTemplateVistrel::setUpViewModel()
{
    auto model = std::make_shared<PeloraTemplateListViewModel>(this);
    viewModel = model;
    bindViewModel();
    // bindViewModel runs before executeRead, so the rows this read sends reach the sink.
    model->executeRead();
}

void PeloraTemplateVistrel::bindViewModel()
{
    const auto model = templateListViewModel();
    // Without a model or subject the subscription is dropped, and the list keeps whatever rows it
    // already shows.
    if (!model || !model->passSubject) {
        cancellable.reset();
        return;
    }
    QPointer<PeloraTemplateVistrel> self = this;
    cancellable = model->passSubject->sink([self](const std::optional<ListRows> &rows) {
        // Batches without rows are ignored.
        if (!rows || !self)
            return;
        // On a later turn of the main loop than the read that sent them.
        const ListRows read = *rows;
        MainScheduler::after(0, self, [self, read] {
            if (self)
                self->applyRows(read);
        });
    });
}

void PeloraTemplateVistrel::applyRows(const ListRows &rows)
{
    List *list = listView();
    // Order matters: the rows are set, then the table is configured, then reloaded.
    list->viewModel()->setOutputModel(rows);
    list->configureTable();
    list->listReload();
    // Templates keep their place: no dragging here.
    list->listTableView()->setDragInteractionEnabled(false);
    list->listTableView()->setDragDelegate({});
    list->listTableView()->setDropDelegate({});
    // Only an empty batch schedules the hint; the hint itself checks again when it fires.
    if (rows.isEmpty())
        showEmptyHint();
}

void PeloraTemplateVistrel::showEmptyHint()
{
    QPointer<PeloraTemplateVistrel> self = this;
    // One second later; the hint shows only if the screen still exists and is appeared, and
    // shownRows is still empty.
    MainScheduler::after(1.0, this, [self] {
        // Only while the person still looks at an empty list.
        if (self && self->isAppeared() && self->shownRows().isEmpty())
            Toast::show(self, Constants::Hint::createTemplate(), Constants::Hint::toastDuration());
    });
}

bool PeloraTemplateVistrel::isFrontmost() const
{
    // With no navigation controller, the screen is frontmost when it presents nothing itself.
    NavigationController *navigation = navigationController();
    if (!navigation)
        return !presentedViewController();
    // It must be on top of the stack, and neither the navigation controller nor this screen may be
    // presenting anything.
    return navigation->topViewController() == this && !navigation->presentedViewController() &&
           !presentedViewController();
}

void PeloraTemplateVistrel::openTemplate(const Tavrix::ListUIModelPtr &row)
{
    // Rows without a name are ignored, as are taps while another screen is on its way.
    if (!row || !row->name || !isFrontmost())
        return;
    // Locked: an alert instead of the delegate; newTemplate, import and delete do not consult the
    // lock.
    if (lockState() == TemplateLockState::locked) {
        showUnlockAlert();
        return;
    }
    if (const auto delegate = coordinatorDelegate())
        delegate->openTemplate(coordinator(), row->name);
}

void PeloraTemplateVistrel::newTemplate()
{
    if (!isFrontmost())
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->newTemplate(coordinator());
}

void PeloraTemplateVistrel::deleteTemplate(const Tavrix::IndexPath &indexPath)
{
    const auto model = templateListViewModel();
    const ListRows rows = shownRows();
    // An index outside the rows shown is ignored, e.g. row 3 when only rows 0 to 2 are shown.
    if (!model || indexPath.row < 0 || indexPath.row >= rows.size())
        return;
    // The row's name is the id the view model deletes.
    model->deleteModelId = rows.at(indexPath.row)->name;
    const std::optional<DatabaseError> error = model->deleteTemplate();
    // The list is read again whether or not the delete failed, so it shows what is stored.
    model->executeRead();
    if (error)
        showAlert(localizedString(QStringLiteral("Template not deleted")), error->reason());
}

void PeloraTemplateVistrel::lockTapped()
{
    // Toggle first, so the rebuilt button shows the new state.
    toggleTemplateLock();
    updateLockButton();
}

void PeloraTemplateVistrel::toggleTemplateLock()
{
    // Any state other than unlocked leads to unlockTemplate.
    if (lockState() == TemplateLockState::unlocked)
        UserDefaultHandler::shared().lockTemplate();
    else
        UserDefaultHandler::shared().unlockTemplate();
}

void PeloraTemplateVistrel::updateLockButton()
{
    // The icon shows the current state and the label the action offered: unlocked gives "lockopen"
    // with "Lock", otherwise "lockclose" with "Unlock".
    m_lockImageName =
        lockState() == TemplateLockState::unlocked ? QStringLiteral("lockopen") : QStringLiteral("lockclose");
    QPointer<PeloraTemplateVistrel> self = this;
    BarButtonItem lock;
    lock.icon = ImageAssets::tintedIcon(m_lockImageName, UiAppearance::tintColor());
    lock.objectName = QStringLiteral("lockButton");
    lock.accessibilityLabel = localizedString(
        lockState() == TemplateLockState::unlocked ? QStringLiteral("Lock") : QStringLiteral("Unlock"));
    lock.action = [self] {
        if (self)
            self->lockTapped();
    };
    // A fresh item replaces the left items each time, and navigationItemChanged applies it.
    navigationItem().leftItems = {lock};
    navigationItemChanged();
}

void PeloraTemplateVistrel::showUnlockAlert()
{
    showAlert(localizedString(QStringLiteral("Unlock")),
              localizedString(QStringLiteral("Please unlock to continue editing templates")));
}

void PeloraTemplateVistrel::importFile()
{
    QPointer<PeloraTemplateVistrel> self = this;
    // A cancelled pick, with no path, does nothing.
    FilePicker::shared().pickFile(this, FilePicker::Kind::JSON, [self](const std::optional<QString> &path) {
        if (self && path)
            self->importTemplate(*path);
    });
}

void PeloraTemplateVistrel::importTemplate(const QString &path)
{
    // The list is read again even when the import was refused.
    const std::optional<QString> problem = TemplateFileImport::importFile(path);
    if (const auto model = templateListViewModel())
        model->executeRead();
    if (problem)
        showAlert(localizedString(QStringLiteral("Template not imported")), *problem);
}

void PeloraTemplateVistrel::showAlert(const QString &title, const QString &message)
{
    // One "OK" action only.
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"));
    // The bar's screen presents it, so it covers the whole tab.
    if (NavigationController *navigation = navigationController())
        navigation->present(alert);
    else
        present(alert);
}
