/*
 * Shows the saved forms, of one template or of all, as searchable cards, and opens, creates,
 * deletes, copies, renames and exports them. Each time the screen appears it makes a fresh view
 * model, binds its row subject to applyRows and reads. Each delete, copy or rename goes through
 * that view model and then reads again. The search filters the rows already kept by form name
 * without reading. Export to Excel runs on a thread pool worker behind a busy overlay; the
 * workbook is kept in excelPath and removed when the screen disappears or is destroyed.
 */
#include "PeloraFormVistrel.h"

#include "AlertController.h"
#include "BusyOverlay.h"
#include "Color.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "DocumentPresenter.h"
#include "ExcelManager.h"
#include "FormsUtility.h"
#include "ImageAssets.h"
#include "ImageScaling.h"
#include "ListViewModel.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PeloraFormListView.h"
#include "PeloraFormListViewModel.h"
#include "RowDeletionQuestion.h"
#include "SearchableCardList.h"
#include "ShareSheet.h"
#include "TabBarController.h"
#include "Toast.h"
#include "UiAppearance.h"
#include "UpdateNameViewController.h"
#include "ViewAnimator.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPromise>
#include <QThreadPool>

// The screen as its view model sees it. A child of the screen, so the view
// model's watch on it ends with the screen.
class PeloraFormVistrel::View : public PeloraFormListView {
public:
    // The screen owns this view as its QObject child, so the pointer back to the screen stays
    // valid for the whole life of the view.
    explicit View(PeloraFormVistrel *screen) : PeloraFormListView(screen), m_screen(screen) {}
    std::optional<QString> templateName() const override { return m_screen->templateName(); }

private:
    PeloraFormVistrel *m_screen;
};

// m_view is made here, once, and handed to every view model the screen makes when it appears.
PeloraFormVistrel::PeloraFormVistrel(QWidget *parent) : ViewController(parent), m_view(new View(this))
{
    setObjectName(QStringLiteral("PeloraFormVistrel"));
}

PeloraFormVistrel::~PeloraFormVistrel()
{
    // Ending the row binding first stops rows from reaching applyRows while the screen is being
    // torn down.
    cancellable.reset();
    // A workbook still being written when the screen goes is removed once done.
    if (m_excelExport.isRunning()) {
        // The continuation runs after the screen is gone, so it captures nothing of the screen; an
        // empty path means no workbook was written.
        m_excelExport.then([](const ExcelManager::Result &result) {
            if (!result.path.isEmpty())
                ExcelManager::deleteWorkbook(result.path);
        });
    }
}

PeloraFormVistrel::List *PeloraFormVistrel::listView()
{
    // The list is made on first use, so embedding, wiring and row lookups all share one list.
    if (!m_listView) {
        m_listView = new List(std::make_shared<ListViewModel>());
        // Loaded before it has a parent: it finds no bar to hide, so the
        // title, the bar button and the search stay.
        m_listView->loadViewIfNeeded();
    }
    return m_listView;
}

QLineEdit *PeloraFormVistrel::searchField()
{
    if (!m_searchField)
        m_searchField = SearchableCardList::makeSearchField(this);
    return m_searchField;
}

FloatingButton *PeloraFormVistrel::floatingButton()
{
    if (!m_floatingButton) {
        m_floatingButton = new FloatingButton(this);
    }
    return m_floatingButton;
}

std::shared_ptr<PeloraFormListViewModel> PeloraFormVistrel::formListViewModel() const
{
    // This is null when viewModel is unset or of another type, and every caller then does nothing.
    return std::dynamic_pointer_cast<PeloraFormListViewModel>(viewModel);
}

void PeloraFormVistrel::viewDidLoad()
{
    // Without a template name the screen lists every form, and its title says so.
    setTitle(m_templateName.value_or(Constants::NavBar::allFormsTitle()));
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    embedListView();
    addFloatingButton();
    wireListActions();
    setUpSearch();
    setUpBarButton();
}

void PeloraFormVistrel::embedListView()
{
    SearchableCardList::embed(this, QStringLiteral("formListContent"), searchField(), listView(),
                              QMargins(0, 60, 0, 60));
}

void PeloraFormVistrel::addFloatingButton()
{
    QPointer<PeloraFormVistrel> self = this;
    // The guarded pointer keeps a press that comes after the screen's destruction from reaching
    // it.
    floatingButton()->buttonPressedAction = [self] {
        if (self)
            self->createNewForm();
    };
    floatingButton()->pinTo(this);
}

void PeloraFormVistrel::wireListActions()
{
    QPointer<PeloraFormVistrel> self = this;
    // Never called: the rows cannot be dragged.
    listView()->orderedData = [](const Rows &) {};
    listView()->selectedCallback = [self](const Tavrix::ListUIModelPtr &row) {
        if (self)
            self->selectRow(row);
    };
    listView()->deleteAction = SearchableCardList::action(this, &PeloraFormVistrel::deleteRow);
    RowDeletionQuestion::attach(listView(), this, localizedString(QStringLiteral("Are you sure to delete the form?")));
    listView()->copyAction = SearchableCardList::action(this, &PeloraFormVistrel::copyRow);
    listView()->editAction = SearchableCardList::action(this, &PeloraFormVistrel::presentRename);
}

void PeloraFormVistrel::setUpSearch()
{
    // Each change of text refilters the rows already read; nothing is read again.
    connect(searchField(), &QLineEdit::textChanged, this, [this] { updateSearchResults(); });
}

QImage PeloraFormVistrel::excelButtonImage()
{
    const QImage excel = ImageAssets::image(QStringLiteral("excel"));
    // A missing asset gives a null image, and so a button with no picture.
    if (excel.isNull())
        return QImage();
    // Drawn in the bar's tint, as a template picture is.
    return ImageAssets::tinted(ImageScaling::scaledToFit(excel, 60, 100), UiAppearance::tintColor());
}

QImage PeloraFormVistrel::plusButtonImage()
{
    const QImage plus = ImageAssets::image(QStringLiteral("plus"));
    return plus.isNull() ? QImage() : ImageAssets::tinted(plus, appBlueColor());
}

void PeloraFormVistrel::setUpBarButton()
{
    QPointer<PeloraFormVistrel> self = this;
    BarButtonItem button;
    // A template's list exports its forms to Excel; the all-forms list offers a new form instead,
    // which first asks for a template.
    if (m_templateName) {
        button.icon = QIcon(QPixmap::fromImage(excelButtonImage()));
        button.objectName = QStringLiteral("excelButton");
        button.accessibilityLabel = localizedString(QStringLiteral("Export to Excel"));
        button.action = [self] {
            if (self)
                self->writeToExcel();
        };
    } else {
        button.icon = QIcon(QPixmap::fromImage(plusButtonImage()));
        button.objectName = QStringLiteral("plusButton");
        button.accessibilityLabel = localizedString(QStringLiteral("Add"));
        button.action = [self] {
            if (self)
                self->createNewForm();
        };
    }
    // There is one button only, and it replaces any right item set before.
    navigationItem().rightItems = {button};
    navigationItemChanged();
}

void PeloraFormVistrel::viewWillAppear(bool)
{
    if (TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(false);
    // A new view model is made at each appearance, so forms changed on other screens show on
    // coming back.
    setUpViewModel();
    ViewAnimator::fadeIn(this, 0.75, 0.3);
}

void PeloraFormVistrel::viewWillDisappear(bool removingFromParent)
{
    ViewController::viewWillDisappear(removingFromParent);
    // Clearing the search triggers updateSearchResults, so a return to the screen shows every row.
    if (m_searchField)
        m_searchField->clear();
    removeWorkbook();
}

void PeloraFormVistrel::removeWorkbook()
{
    // An empty path means no workbook is kept.
    if (excelPath.isEmpty())
        return;
    // A workbook already gone (or never written) is no failure here.
    if (QFile::exists(excelPath))
        ExcelManager::deleteWorkbook(excelPath);
    excelPath.clear();
}

void PeloraFormVistrel::setUpViewModel()
{
    auto model = std::make_shared<PeloraFormListViewModel>(m_view);
    viewModel = model;
    // Binding comes before the read, so the rows the read publishes at once reach applyRows.
    bindViewModel();
    model->executeRead();
}

void PeloraFormVistrel::bindViewModel()
{
    const auto model = formListViewModel();
    if (!model) {
        cancellable.reset();
        return;
    }
    cancellable =
        SearchableCardList::bindRows(*model->passSubject, this, [this](const Rows &rows) { applyRows(rows); });
}

void PeloraFormVistrel::applyRows(const Rows &rows)
{
    // originalDataCopy and m_searchNames stay index-aligned: name i is the lowercased formName of
    // row i, or empty when the row has none.
    originalDataCopy = rows;
    m_searchNames.clear();
    m_searchNames.reserve(rows.size());
    for (const Tavrix::ListUIModelPtr &row : rows)
        m_searchNames.append(row && row->formName ? row->formName->toLower() : QString());
    // A search typed before stays applied to the rows read now.
    showRows(filtered(rows, searchField()->text()));
    // The hint follows an empty read, not an empty search result.
    if (rows.isEmpty())
        showEmptyHint();
}

void PeloraFormVistrel::showRows(const Rows &rows)
{
    SearchableCardList::showRows(listView(), rows);
}

void PeloraFormVistrel::showEmptyHint()
{
    MainScheduler::after(1.0, this, [this] {
        Toast::show(this, Constants::Hint::startFillingForm(), Constants::Hint::toastDuration());
    });
}

PeloraFormVistrel::Rows PeloraFormVistrel::filtered(const Rows &rows, const QString &text)
{
    // An empty search keeps every row, even rows without a form name.
    if (text.isEmpty())
        return rows;
    const QString needle = text.toLower();
    Rows matching;
    for (const Tavrix::ListUIModelPtr &row : rows) {
        // Example: "inv" matches "Invoice 2" because both sides are lowercased; a row without
        // formName never matches a non-empty search.
        if (row && row->formName && row->formName->toLower().contains(needle))
            matching.append(row);
    }
    return matching;
}

void PeloraFormVistrel::updateSearchResults()
{
    const QString text = searchField()->text();
    // If the lowercased names do not line up with the rows, the slower filtered path is used, and
    // it gives the same rows.
    if (text.isEmpty() || m_searchNames.size() != originalDataCopy.size()) {
        showRows(filtered(originalDataCopy, text));
        return;
    }
    // The names were lowercased once per read, not at every keystroke.
    const QString needle = text.toLower();
    Rows matching;
    for (qsizetype i = 0; i < originalDataCopy.size(); ++i) {
        const Tavrix::ListUIModelPtr &row = originalDataCopy.at(i);
        if (row && row->formName && m_searchNames.at(i).contains(needle))
            matching.append(row);
    }
    showRows(matching);
}

Tavrix::ListUIModelPtr PeloraFormVistrel::rowAt(const Tavrix::IndexPath &indexPath) const
{
    return SearchableCardList::rowAt(m_listView.data(), indexPath);
}

bool PeloraFormVistrel::isFrontmost() const
{
    NavigationController *navigation = navigationController();
    // Outside a navigation stack, the screen is frontmost only when nothing is presented over it.
    if (!navigation)
        return !presentedViewController();
    return navigation->topViewController() == this && !navigation->presentedViewController() &&
           !presentedViewController();
}

void PeloraFormVistrel::selectRow(const Tavrix::ListUIModelPtr &row)
{
    // A tap opens nothing if it lands on a row without an id or comes while another screen or
    // dialog is on top.
    if (!row || !row->name || !isFrontmost())
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->openForm(*row->name, coordinator());
}

void PeloraFormVistrel::createNewForm()
{
    if (!isFrontmost())
        return;
    const auto delegate = coordinatorDelegate();
    if (m_templateName) {
        // The template is checked at each press, so a deleted one gives the alert instead of a new
        // form.
        if (!FormsUtility::templateExists(m_templateName)) {
            showNoTemplateAlert();
            return;
        }
        if (delegate)
            delegate->newForm(coordinator(), m_templateName);
        return;
    }
    // For the all-forms list any template will do, and the delegate handles which one is chosen.
    if (!FormsUtility::hasAnyFormTemplate()) {
        showNoTemplateAlert();
        return;
    }
    if (delegate)
        delegate->selectTemplate(coordinator());
}

void PeloraFormVistrel::showNoTemplateAlert()
{
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *alert = new AlertController(localizedString(QStringLiteral("Form template unavailable")),
                                      localizedString(QStringLiteral(" Please go to Form Template Builder and "
                                                                     "create a template")));
    alert->addAction(QStringLiteral("OK"));
    navigation->present(alert);
}

void PeloraFormVistrel::showErrorAlert(const QString &message)
{
    auto *alert = new AlertController(localizedString(QStringLiteral("Error")), message);
    alert->addAction(QStringLiteral("OK"));
    if (NavigationController *navigation = navigationController())
        navigation->present(alert);
    else
        present(alert);
}

void PeloraFormVistrel::deleteRow(const Tavrix::IndexPath &indexPath)
{
    const auto model = formListViewModel();
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    if (!model || !row)
        return;
    // row->name is the form id; a row without it makes deleteForm report nothing.
    model->deleteModelId = row->name;
    const std::optional<DatabaseError> error = model->deleteForm();
    // The list is read again even after a failure, so it shows what the store holds.
    model->executeRead();
    if (error)
        showErrorAlert(error->reason());
}

void PeloraFormVistrel::copyRow(const Tavrix::IndexPath &indexPath)
{
    const auto model = formListViewModel();
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    if (!model || !row)
        return;
    model->formIdToCopy = row->name;
    const std::optional<DatabaseError> error = model->copyForm();
    // As after a delete, the list is read again whether or not the copy was stored.
    model->executeRead();
    if (error)
        showErrorAlert(error->reason());
}

void PeloraFormVistrel::presentRename(const Tavrix::IndexPath &indexPath)
{
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    if (!row || !row->name)
        return;
    auto *dialog = new UpdateNameViewController;
    updateNameVC = dialog;
    dialog->indexPath = indexPath;
    // The form swiped, whatever the list shows by the time the name comes.
    const QString formId = *row->name;
    QPointer<PeloraFormVistrel> self = this;
    dialog->nameUpdatedCallback = [self, formId](const QString &name,
                                                 const Tavrix::IndexPath &) -> std::optional<QString> {
        // If the screen is gone by the time the name comes, nothing is renamed.
        if (!self)
            return std::nullopt;
        return self->renameRow(formId, name);
    };
    dialog->setModalPresentationStyle(PresentationStyle::OverFullScreen);
    present(dialog);
}

std::optional<QString> PeloraFormVistrel::renameRow(const QString &formId, const QString &newName)
{
    const auto model = formListViewModel();
    if (!model)
        return std::nullopt;
    model->updatedName = newName;
    model->updateModelId = formId;
    const std::optional<DatabaseError> error = model->renameForm();
    model->executeRead();
    // The dialog says it over itself and stays with the name typed.
    return error ? std::optional<QString>(error->reason()) : std::nullopt;
}

void PeloraFormVistrel::writeToExcel()
{
    // Only a template's list exports, and only one export runs at a time: a second press while
    // writing does nothing.
    if (!m_templateName || m_excelExport.isRunning())
        return;
    // Written on a worker: a template with many forms takes a moment, and
    // the screen shows that it is working meanwhile.
    BusyOverlay::show(this);
    // The worker fills the shared promise, and m_excelExport is its future, so isRunning and the
    // destructor both see an export in progress.
    auto promise = std::make_shared<QPromise<ExcelManager::Result>>();
    m_excelExport = promise->future();
    // The promise is started before the worker runs, so the future reports running at once.
    promise->start();
    // The template name is captured by value, and the worker never touches the screen.
    QThreadPool::globalInstance()->start([promise, name = m_templateName] {
        promise->addResult(ExcelManager::exportFormsOf(name));
        // A pool thread is lent: its database connection is not kept.
        ObjectDatabase::closeThreadConnections();
        promise->finish();
    });
    // The watcher is parented to the screen, so it goes with the screen if the export outlives it;
    // otherwise it deletes itself once finished.
    auto *watcher = new QFutureWatcher<ExcelManager::Result>(this);
    QPointer<PeloraFormVistrel> self = this;
    connect(watcher, &QFutureWatcher<ExcelManager::Result>::finished, this, [self, watcher] {
        watcher->deleteLater();
        if (!self)
            return;
        BusyOverlay::hide(self);
        // A worker that added no result counts as a failure, just like an empty path.
        const ExcelManager::Result result =
            watcher->future().resultCount() > 0 ? watcher->result() : ExcelManager::Result();
        const QString &path = result.path;
        if (path.isEmpty()) {
            self->showErrorAlert(localizedString(QStringLiteral("The Excel file could not be written.")));
            return;
        }
        // Left meanwhile: nothing is shown, and nothing stays behind.
        if (!self->isAppeared()) {
            ExcelManager::deleteWorkbook(path);
            return;
        }
        // The path is kept only now, so removeWorkbook removes the workbook the user is shown.
        self->excelPath = path;
        // Example: with 3 values cut, the shortened notice shows first, and the preview opens only
        // after it is dismissed.
        if (result.shortenedValues > 0)
            self->showShortenedValues(result.shortenedValues, path);
        else
            self->showExcelPreview(path);
    });
    // The future is set last, after the connection, so even an export that is already done still
    // signals finished.
    watcher->setFuture(m_excelExport);
}

void PeloraFormVistrel::showShortenedValues(int count, const QString &path)
{
    const QString title = count == 1 ? localizedString(QStringLiteral("1 value was shortened"))
                                     : localizedString(QStringLiteral("%1 values were shortened")).arg(count);
    auto *alert = new AlertController(
        title, localizedString(QStringLiteral("A spreadsheet cell holds at most 32,767 characters; the rest of each "
                                              "such value is not in the workbook.")));
    QPointer<PeloraFormVistrel> self = this;
    alert->addAction(QStringLiteral("OK"), AlertAction::Style::Cancel, [self, path] {
        // The preview opens only if this workbook is still the kept one and still on disk; leaving
        // the screen meanwhile removes it.
        if (self && self->excelPath == path && QFile::exists(path))
            self->showExcelPreview(path);
    });
    present(alert);
}

void PeloraFormVistrel::showExcelPreview(const QString &path)
{
    // Sharing the workbook is done from the application that shows it.
    if (DocumentPresenter::shared().presentDocument(this, path))
        return;
    // Without one, the workbook can still be had: a copy goes where the
    // person chooses, through the share sheet the PDFs use.
    auto *alert = new AlertController(
        QStringLiteral("Error"),
        QStringLiteral("No application could be started for “%1”.").arg(QFileInfo(path).fileName()));
    QPointer<PeloraFormVistrel> self = this;
    alert->addAction(localizedString(QStringLiteral("Save a copy…")), AlertAction::Style::Default, [self, path] {
        if (self)
            ShareSheet::shared().share(self, path, {});
    });
    alert->addAction(QStringLiteral("OK"), AlertAction::Style::Cancel);
    present(alert);
}
