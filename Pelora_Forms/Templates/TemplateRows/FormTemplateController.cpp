/*
 * Drives the rows screen of one template. On load it titles itself, embeds the card list and the
 * floating "+" button, and wires the list callbacks and the "Share" button; each closure set here
 * holds a QPointer, so a callback that arrives after the screen is gone does nothing. Each
 * appearance makes a fresh view model, subscribes to its passSubject and, when a name is set,
 * reads; the rows are applied on a later turn of the main loop. Adding and opening go to the
 * coordinator delegate, and only while the screen is frontmost; deleting and reordering go to the
 * view model.
 */
#include "FormTemplateController.h"

#include "AlertController.h"
#include "Constants.h"
#include "FloatingButton.h"
#include "FormTemplateView.h"
#include "FormTemplateViewModel.h"
#include "ListViewModel.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "NameRule.h"
#include "NavigationController.h"
#include "RowDeletionQuestion.h"
#include "ShareSheet.h"
#include "TemplateJSONWriter.h"
#include "Toast.h"
#include "UiAppearance.h"
#include "ViewAnimator.h"

#include "Tavrix/ListTableView.h"

#include <QFile>

// The screen as its view model sees it. A child of the screen, so the view
// model's watch on it ends with the screen.
class FormTemplateController::View : public FormTemplateView {
public:
    explicit View(FormTemplateController *screen) : FormTemplateView(screen), m_screen(screen) {}
    // Asks the screen at each call, so the view model sees a name set after it was made.
    std::optional<QString> templateName() const override { return m_screen->templateName(); }

private:
    FormTemplateController *m_screen;
};

FormTemplateController::FormTemplateController(QWidget *parent) : ViewController(parent), m_view(new View(this))
{
    setObjectName(QStringLiteral("FormTemplateController"));
}

FormTemplateController::~FormTemplateController()
{
    // Ends the passSubject subscription first, before the members go; the Cancellable's own
    // destructor runs the cancel.
    cancellable.reset();
}

void FormTemplateController::setTemplateName(const std::optional<QString> &templateName)
{
    m_templateName = templateName;
    // Before loading, only the name is kept; viewDidLoad sets the title from it.
    if (isViewLoaded())
        setTitle(m_templateName.value_or(QStringLiteral("Form Template Builder")));
}

FormTemplateController::List *FormTemplateController::listView()
{
    // m_listView is a QPointer, so a list that was destroyed is made anew on the next call.
    if (!m_listView) {
        m_listView = new List(std::make_shared<ListViewModel>());
        // Loaded before it has a parent: it finds no bar to hide, so the
        // title and "Share" stay.
        m_listView->loadViewIfNeeded();
    }
    return m_listView;
}

FloatingButton *FormTemplateController::floatingButton()
{
    if (!m_floatingButton) {
        m_floatingButton = new FloatingButton(this);
    }
    return m_floatingButton;
}

std::shared_ptr<FormTemplateViewModel> FormTemplateController::templateViewModel() const
{
    // Null when there is no view model yet or it is of another type; every caller checks.
    return std::dynamic_pointer_cast<FormTemplateViewModel>(viewModel);
}

FormTemplateController::ListRows FormTemplateController::shownRows() const
{
    // Empty before the list exists or before it has any data.
    if (!m_listView || !m_listView->data())
        return {};
    return *m_listView->data();
}

void FormTemplateController::viewDidLoad()
{
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    // Without a name the screen carries the generic builder title.
    setTitle(m_templateName.value_or(QStringLiteral("Form Template Builder")));
    embedListView();
    addFloatingButton();
    QPointer<FormTemplateController> self = this;
    listView()->orderedData = [self](const ListRows &rows) {
        if (self)
            self->reorderRows(rows);
    };
    setUpListActions();
    setUpBarButtons();
}

void FormTemplateController::embedListView()
{
    List *list = listView();
    list->setParent(this);
    pinToContent(list, QMargins(0, 60, 0, 60));
    list->show();
}

void FormTemplateController::addFloatingButton()
{
    QPointer<FormTemplateController> self = this;
    floatingButton()->buttonPressedAction = [self] {
        if (self)
            self->addRow();
    };
    floatingButton()->pinTo(this);
}

void FormTemplateController::setUpListActions()
{
    QPointer<FormTemplateController> self = this;
    listView()->deleteAction = [self](const Tavrix::IndexPath &indexPath) {
        if (self)
            self->deleteRow(indexPath);
    };
    RowDeletionQuestion::attach(listView(), this, localizedString(QStringLiteral("Are you sure to delete the row?")));
    listView()->selectedCallback = [self](const Tavrix::ListUIModelPtr &row) {
        if (self)
            self->openRow(row);
    };
}

void FormTemplateController::setUpBarButtons()
{
    QPointer<FormTemplateController> self = this;
    BarButtonItem share;
    share.title = QStringLiteral("Share");
    share.action = [self] {
        if (self)
            self->exportFormJSON();
    };
    // Replaces any right items, so "Share" is the only one; the change is then announced.
    navigationItem().rightItems = {share};
    navigationItemChanged();
}

void FormTemplateController::viewWillAppear(bool)
{
    // A new model on every appearance gives a fresh read; bindViewModel's assignment cancels the
    // old subscription before storing the new one.
    setUpViewModel();
    ViewAnimator::fadeIn(this, 0.75, 0.3);
}

void FormTemplateController::setUpViewModel()
{
    auto model = std::make_shared<FormTemplateViewModel>(m_view);
    viewModel = model;
    bindViewModel();
    // A screen without a name does no read, and the list keeps what it showed.
    if (m_templateName)
        model->executeRead();
}

void FormTemplateController::bindViewModel()
{
    const auto model = templateViewModel();
    // Without a subject, any old subscription is dropped, so an earlier model can't deliver rows
    // any more.
    if (!model || !model->passSubject) {
        cancellable.reset();
        return;
    }
    QPointer<FormTemplateController> self = this;
    cancellable = model->passSubject->sink([self](const std::optional<ListRows> &rows) {
        // A nullopt value carries no rows and is skipped.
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

void FormTemplateController::applyRows(const ListRows &rows)
{
    List *list = listView();
    // The rows go into the list's model before the table is configured and reloaded.
    list->viewModel()->setOutputModel(rows);
    list->configureTable();
    list->listReload();
    // An empty template gets the hint, which checks again before it shows.
    if (rows.isEmpty())
        showEmptyHint();
}

void FormTemplateController::showEmptyHint()
{
    QPointer<FormTemplateController> self = this;
    // Runs a second later, and only if the screen is still shown and still has no rows.
    MainScheduler::after(1.0, this, [self] {
        // Only while the person still looks at an empty template.
        if (self && self->isAppeared() && self->shownRows().isEmpty())
            Toast::show(self, Constants::Hint::createFormRow(), Constants::Hint::toastDuration());
    });
}

bool FormTemplateController::isFrontmost() const
{
    NavigationController *navigation = navigationController();
    // With no navigation controller, the screen is frontmost unless it presents something itself.
    if (!navigation)
        return !presentedViewController();
    // Within navigation, it must be the top screen, and neither it nor the navigation controller
    // may present anything.
    return navigation->topViewController() == this && !navigation->presentedViewController() &&
           !presentedViewController();
}

bool FormTemplateController::videoFlag() const
{
    const auto model = templateViewModel();
    // Without a model, the template counts as having no video row.
    return model && model->isVideoAlreadyPresent;
}

void FormTemplateController::addRow()
{
    if (!isFrontmost())
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->addRow(coordinator(), m_templateName.value_or(QString()), videoFlag());
}

void FormTemplateController::openRow(const Tavrix::ListUIModelPtr &row)
{
    // A row missing its id or name can't be opened, so the tap is dropped.
    if (!row || !row->primaryId || !row->name || !isFrontmost())
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->editRow(coordinator(), row->name, row->primaryId, videoFlag());
}

void FormTemplateController::deleteRow(const Tavrix::IndexPath &indexPath)
{
    const auto model = templateViewModel();
    const ListRows rows = shownRows();
    // The index must fall within the rows shown now; an index outside them is ignored.
    if (!model || indexPath.row < 0 || indexPath.row >= rows.size())
        return;
    // The row to delete is set on the model before the delete call.
    model->deleteModel = rows.at(indexPath.row);
    const std::optional<DatabaseError> error = model->deleteTemplateRow();
    // Rereads whether or not the delete failed, so the list matches what is stored; the alert
    // comes after.
    model->executeRead();
    if (error)
        showAlert(localizedString(QStringLiteral("Row not deleted")), error->reason());
}

void FormTemplateController::reorderRows(const ListRows &rows)
{
    const auto model = templateViewModel();
    if (!model)
        return;
    // On success nothing is reread, because the list already shows the new order.
    if (const std::optional<DatabaseError> error = model->reorderTemplateRows(rows)) {
        // The list shows the order that is stored again.
        model->executeRead();
        showAlert(localizedString(QStringLiteral("Order not saved")), error->reason());
    }
}

void FormTemplateController::exportFormJSON()
{
    // While the share sheet still holds a file, or without a name, "Share" does nothing.
    if (m_sharing || !m_templateName)
        return;
    // The order on screen, also right after a drag.
    const FormTemplateRoot document = FormTemplateViewModel::exchangeDocument(m_templateName, shownRows());
    // The name also becomes the file name, so a name unfit for a file stops the share with the
    // rule's message.
    if (const std::optional<QString> problem = NameRule::fileNameProblem(*m_templateName)) {
        showAlert(localizedString(QStringLiteral("Template not shared")), *problem);
        return;
    }
    const std::optional<QString> path = TemplateJSONWriter::write(document);
    if (!path) {
        showAlert(localizedString(QStringLiteral("Template not shared")),
                  localizedString(QStringLiteral("The file for sharing could not be written.")));
        return;
    }
    shareTemplateFile(*path);
}

void FormTemplateController::shareTemplateFile(const QString &path)
{
    // Set before the sheet opens and cleared only in its completion, so a second "Share" waits for
    // the first.
    m_sharing = true;
    QPointer<FormTemplateController> self = this;
    ShareSheet::shared().share(this, path, [self, path](const ShareSheet::Result &) {
        // Done with it either way: the copy the person kept is elsewhere.
        QFile::remove(path);
        if (self)
            self->m_sharing = false;
    });
}

void FormTemplateController::showAlert(const QString &title, const QString &message)
{
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"));
    // The alert, with only an "OK" action, is presented by the navigation controller when there is
    // one, otherwise by this screen.
    if (NavigationController *navigation = navigationController())
        navigation->present(alert);
    else
        present(alert);
}
