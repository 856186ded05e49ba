/*
 * Runs the PDF list screen: a lazily made card list and search field, with swipe, tap and bar
 * actions that call back into this class. Each appearance makes a new PDFListViewModel around the
 * inner View, subscribes to its rows and reads the files. Every read's rows are kept unfiltered in
 * originalDataCopy and shown through the current search text. The file actions look up the row
 * shown at the index path, point the view model at that row's name and folder with target, and
 * then call the matching view-model operation. Errors come back as alerts, most of them 0.35 s
 * later through showAlertAfterDelay, which the View also uses for the view model's own alerts.
 */
#include "PDFVistrel.h"

#include "AWSHandler.h"
#include "AlertController.h"
#include "BusyOverlay.h"
#include "Constants.h"
#include "DocumentsHandler.h"
#include "EmailModel.h"
#include "FilePicker.h"
#include "ListViewModel.h"
#include "LocalizationTable.h"
#include "MailComposer.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "PDFListUIModel.h"
#include "PDFListView.h"
#include "PDFListViewModel.h"
#include "PDFNameCheck.h"
#include "RowDeletionQuestion.h"
#include "SearchableCardList.h"
#include "SetPasswordViewController.h"
#include "ShareSheet.h"
#include "Toast.h"
#include "UiAppearance.h"
#include "UpdateNameViewController.h"

#include <QFileInfo>
#include <QLineEdit>

// The screen as its view model sees it. A child of the screen, so the view
// model's watch on it ends with the screen.
class PDFVistrel::View : public PDFListView {
public:
    explicit View(PDFVistrel *screen) : PDFListView(screen), m_screen(screen) {}
    // The view model's alert requests go through the screen, so they get the same 0.35 s wait and
    // the same choice of presenter as the screen's own alerts.
    void showAlertAfterDelay(const QString &title, const QString &message) override
    {
        m_screen->showAlertAfterDelay(title, message);
    }

private:
    PDFVistrel *m_screen;
};

// The View is made here, before viewWillAppear, because each new view model in setUpViewModel is
// built around it.
PDFVistrel::PDFVistrel(QWidget *parent) : ViewController(parent), m_view(new View(this))
{
    setObjectName(QStringLiteral("PDFVistrel"));
}

PDFVistrel::~PDFVistrel()
{
    // The rows subscription is dropped first, before the list and the View go with the screen.
    cancellable.reset();
}

PDFVistrel::List *PDFVistrel::listView()
{
    if (!m_listView) {
        // The card list gets its own plain ListViewModel; the PDF view model only reaches it
        // through the rows handed to showRows.
        m_listView = new List(std::make_shared<ListViewModel>());
        // Loaded before it has a parent: it finds no bar to hide, so the
        // title, "Import PDF" and the search stay.
        m_listView->loadViewIfNeeded();
    }
    return m_listView;
}

QLineEdit *PDFVistrel::searchField()
{
    if (!m_searchField)
        m_searchField = SearchableCardList::makeSearchField(this);
    return m_searchField;
}

// Null before the first appearance, or when viewModel holds some other type; every caller checks
// for this and then does nothing.
std::shared_ptr<PDFListViewModel> PDFVistrel::pdfListViewModel() const
{
    return std::dynamic_pointer_cast<PDFListViewModel>(viewModel);
}

void PDFVistrel::viewDidLoad()
{
    // With no folder set, the title is the general PDFs title.
    setTitle(m_templateName.value_or(Constants::NavBar::pdfsTitle()));
    UiAppearance::fillBackground(this, UiAppearance::backgroundColor());
    // Embedding calls searchField() and listView(), so both exist before any of the wiring below
    // uses them.
    embedListView();
    QPointer<PDFVistrel> self = this;
    // Never called: the rows cannot be dragged.
    listView()->orderedData = [](const Rows &) {};
    // The list can hold this callback after the screen is gone; the guarded pointer turns a late
    // tap into nothing.
    listView()->selectedCallback = [self](const Tavrix::ListUIModelPtr &row) {
        if (self)
            self->selectRow(row);
    };
    wireListActions();
    addImportButton();
    setUpSearch();
}

void PDFVistrel::embedListView()
{
    SearchableCardList::embed(this, QStringLiteral("pdfListContent"), searchField(), listView(), QMargins());
}

void PDFVistrel::wireListActions()
{
    listView()->deleteAction = SearchableCardList::action(this, &PDFVistrel::deletePDF);
    RowDeletionQuestion::attach(listView(), this, localizedString(QStringLiteral("Are you sure to delete the PDF?")));
    listView()->editAction = SearchableCardList::action(this, &PDFVistrel::showRename);
    listView()->setPasswordAction = SearchableCardList::action(this, &PDFVistrel::showSetPassword);
    listView()->emailAction = SearchableCardList::action(this, &PDFVistrel::mailPDF);
    listView()->moreAction = SearchableCardList::action(this, &PDFVistrel::showPDFActions);
}

void PDFVistrel::addImportButton()
{
    // Without a folder there is nowhere to put an imported file.
    if (!m_templateName)
        return;
    // The bar button's action is held by the navigation item, so it checks the screen still
    // exists.
    QPointer<PDFVistrel> self = this;
    BarButtonItem import;
    import.title = localizedString(QStringLiteral("Import PDF"));
    import.objectName = QStringLiteral("importPDFButton");
    import.action = [self] { if (self) self->importFile();
};
navigationItem().rightItems = {import};
// The bar is told about the new items only after they have been replaced.
navigationItemChanged();
}

void PDFVistrel::setUpSearch()
{
    // Each keystroke filters the last read again; typing starts no new read.
    connect(searchField(), &QLineEdit::textChanged, this, [this] { updateSearchResults(); });
}

void PDFVistrel::viewWillAppear(bool)
{
    // A new view model and read on every appearance, so coming back from a preview or a dialog
    // shows the files as they are now.
    setUpViewModel();
}

void PDFVistrel::viewWillDisappear(bool removingFromParent)
{
    ViewController::viewWillDisappear(removingFromParent);
    // Clearing emits textChanged, so the list goes back to all rows of the last read.
    if (m_searchField)
        m_searchField->clear();
}

void PDFVistrel::setUpViewModel()
{
    auto model = std::make_shared<PDFListViewModel>(m_view);
    // Stored before binding, since bindViewModel finds the model through pdfListViewModel.
    viewModel = model;
    // Subscribed before the read, so the rows of this first read reach applyRows.
    bindViewModel();
    model->templateName = m_templateName;
    model->executeRead();
}

void PDFVistrel::bindViewModel()
{
    const auto model = pdfListViewModel();
    if (!model) {
        // No model means no rows to watch, so the subscription of an earlier appearance is
        // dropped.
        cancellable.reset();
        return;
    }
    // Replacing the cancellable drops the subscription to the previous appearance's view model.
    cancellable =
        SearchableCardList::bindRows(*model->passSubject, this, [this](const Rows &rows) { applyRows(rows); });
}

void PDFVistrel::applyRows(const Rows &rows)
{
    // Example: a read of "a.pdf" and "b.pdf" with the search at "B" shows only "b.pdf", while both
    // stay here for the next keystroke.
    originalDataCopy = rows;
    // A search typed before stays applied to the rows read now.
    showRows(filtered(rows, searchField()->text()));
    // Decided on the unfiltered rows: a search that matches nothing shows no hint.
    if (rows.isEmpty())
        showEmptyHint();
}

void PDFVistrel::showRows(const Rows &rows)
{
    SearchableCardList::showRows(listView(), rows);
}

void PDFVistrel::showEmptyHint()
{
    // Only with a folder, the only case in which the Import PDF button exists.
    if (!m_templateName)
        return;
    MainScheduler::after(1.0, this, [this] {
        Toast::show(this, localizedString(QStringLiteral("Tap 'Import PDF' to add a PDF to this folder")),
                    Constants::Hint::toastDuration());
    });
}

PDFVistrel::Rows PDFVistrel::filtered(const Rows &rows, const QString &text)
{
    // An empty search returns every row, nameless ones included.
    if (text.isEmpty())
        return rows;
    Rows matching;
    for (const Tavrix::ListUIModelPtr &row : rows) {
        // Rows that are null or have no name never match a non-empty search; example: "INV"
        // matches "invoice.pdf".
        if (row && row->name && row->name->contains(text, Qt::CaseInsensitive))
            matching.append(row);
    }
    return matching;
}

void PDFVistrel::updateSearchResults()
{
    showRows(filtered(originalDataCopy, searchField()->text()));
}

Tavrix::ListUIModelPtr PDFVistrel::rowAt(const Tavrix::IndexPath &indexPath) const
{
    // Reads from the list itself, so the index path counts among the rows shown after filtering.
    return SearchableCardList::rowAt(m_listView.data(), indexPath);
}

void PDFVistrel::target(const Tavrix::ListUIModelPtr &row)
{
    const auto model = pdfListViewModel();
    if (!model)
        return;
    // With no row, both ids are cleared, so the model's next single-file operation has no file to
    // act on.
    model->updateModelId = row ? row->name : std::nullopt;
    // The folder comes from the row, so in the all-folders list each file is found in its own
    // folder.
    model->modelFolderName = PDFListUIModel::folderOf(row);
}

void PDFVistrel::selectRow(const Tavrix::ListUIModelPtr &row)
{
    if (!row || !row->name)
        return;
    // formId keeps the last tapped file even when there is no delegate to show it.
    formId = row->name;
    const std::optional<QString> folder = PDFListUIModel::folderOf(row);
    // Example: a row with no folder in the list of folder "Invoices" opens the preview of
    // "Invoices" and that file.
    if (const auto delegate = coordinatorDelegate())
        delegate->showPreview(coordinator(), folder ? folder : m_templateName, formId);
}

void PDFVistrel::deletePDF(const Tavrix::IndexPath &indexPath)
{
    const auto model = pdfListViewModel();
    if (!model)
        return;
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    target(row);
    // The delete works on deleteModelId, set from the same row that was just targeted.
    model->deleteModelId = row ? row->name : std::nullopt;
    if (const std::optional<DocumentsError> error = model->deletePDF())
        showAlertAfterDelay(QStringLiteral("Error"), documentsErrorText(*error));
}

void PDFVistrel::showRename(const Tavrix::IndexPath &indexPath)
{
    // The row is read now and captured, so a later read or search cannot change which file the
    // dialog renames.
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    auto *dialog = new UpdateNameViewController;
    updateNameVC = dialog;
    dialog->indexPath = indexPath;
    QPointer<PDFVistrel> self = this;
    // "Save" pressed twice reports twice: the second report of the same name
    // would rename a file that is no longer there.
    auto reported = std::make_shared<std::optional<QString>>();
    // Example: "Save" with "b.pdf" renames the file and records "b.pdf"; a second "Save" with
    // "b.pdf" returns nothing and does not rename again. A refused name records nothing, so the
    // same name can be tried again.
    dialog->nameUpdatedCallback = [self, row, reported](const QString &name,
                                                        const Tavrix::IndexPath &) -> std::optional<QString> {
        if (!self || *reported == name)
            return std::nullopt;
        const std::optional<QString> refusal = self->renameRow(row, name);
        if (!refusal)
            *reported = name;
        return refusal;
    };
    dialog->setModalPresentationStyle(PresentationStyle::OverFullScreen);
    present(dialog);
}

std::optional<QString> PDFVistrel::renameRow(const Tavrix::ListUIModelPtr &row, const QString &enteredName)
{
    const auto model = pdfListViewModel();
    if (!model || !row)
        return std::nullopt;
    QString problem;
    // Gives the final file name, or none with the reason written to problem.
    const std::optional<QString> newName = PDFNameCheck::renamedFileName(enteredName, &problem);
    // Said over the dialog, which stays with the name typed.
    if (!newName)
        return problem;
    // Targeted again here, as other actions may have pointed the model at another row while the
    // dialog was open.
    target(row);
    model->updatedModelId = newName;
    // Says itself when the name is taken, and reads again.
    model->renamePDF();
    return std::nullopt;
}

void PDFVistrel::showSetPassword(const Tavrix::IndexPath &indexPath)
{
    const auto model = pdfListViewModel();
    if (!model)
        return;
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    // isEncrypted checks the targeted file, so the row must be targeted first.
    target(row);
    if (model->isEncrypted()) {
        showAlertAfterDelay(QStringLiteral("Alert"), QStringLiteral("Document already encrpyted"));
        return;
    }
    auto *dialog = new SetPasswordViewController;
    setPasswordVC = dialog;
    dialog->indexPath = indexPath;
    QPointer<PDFVistrel> self = this;
    // The row is captured now; lockRow targets it again when the password comes back.
    dialog->setPasswordCallback = [self, row](const QString &password, const Tavrix::IndexPath &) {
        if (self)
            self->lockRow(row, password);
    };
    dialog->setModalPresentationStyle(PresentationStyle::OverFullScreen);
    present(dialog);
}

void PDFVistrel::lockRow(const Tavrix::ListUIModelPtr &row, const QString &password)
{
    const auto model = pdfListViewModel();
    if (!model || !row)
        return;
    // Targeted again, as the model may point at another file after the dialog.
    target(row);
    const std::optional<DocumentsError> error = model->lockPDF(password);
    // Read again whether or not locking worked, so the list shows the files as they are.
    model->executeRead();
    if (error)
        showAlertAfterDelay(QStringLiteral("Error"), documentsErrorText(*error));
}

void PDFVistrel::mailPDF(const Tavrix::IndexPath &indexPath)
{
    const auto model = pdfListViewModel();
    if (!model)
        return;
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    target(row);
    // Overrides the name set by target; a row without a name is mailed under "Document.pdf".
    model->updateModelId = row && row->name ? *row->name : QStringLiteral("Document.pdf");
    MailComposer &composer = MailComposer::shared();
    // Nothing is built when the device cannot send mail; the person gets an error at once.
    if (!composer.canSendMail()) {
        showError(localizedString(QStringLiteral("Device not configured for sending Email.")));
        return;
    }
    MailMessage message;
    message.subject = EmailModel::subject();
    message.to = EmailModel::emailTo();
    message.cc = EmailModel::emailCC();
    message.body = EmailModel::emailBody();
    if (const std::optional<QUrl> location = model->fileURL()) {
        const QFileInfo file(location->toLocalFile());
        // Only a file that exists and can be read is attached; otherwise the mail goes without an
        // attachment.
        if (file.isFile() && file.isReadable())
            message.attachments = {file.absoluteFilePath()};
    }
    QPointer<PDFVistrel> self = this;
    composer.compose(this, message, [self](bool handed, const QString &error) {
        // Errors are shown only when the message was not handed on, and only if the screen still
        // exists.
        if (!handed && self)
            self->showError(error);
    });
}

void PDFVistrel::showPDFActions(const Tavrix::IndexPath &indexPath)
{
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    auto *alert =
        new AlertController(localizedString(QStringLiteral("PDF Actions")), row && row->name ? *row->name : QString());
    QPointer<PDFVistrel> self = this;
    alert->addAction(localizedString(QStringLiteral("Lock PDF")), AlertAction::Style::Default, [self, indexPath] {
        if (self)
            self->showSetPassword(indexPath);
    });
    alert->addAction(localizedString(QStringLiteral("Share")), AlertAction::Style::Default, [self, indexPath] {
        if (self)
            self->sharePDF(indexPath);
    });
    // Offered once a cloud configuration is in place.
    if (!AWSHandler::shared().listConfigFiles().value_or(QStringList()).isEmpty()) {
        alert->addAction(localizedString(QStringLiteral("Upload to S3")), AlertAction::Style::Default,
                         [self, indexPath] {
                             if (self)
                                 self->uploadPDF(indexPath);
                         });
    }
    alert->addAction(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel);
    present(alert);
}

void PDFVistrel::sharePDF(const Tavrix::IndexPath &indexPath)
{
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    const std::optional<QString> folder = PDFListUIModel::folderOf(row);
    // Sharing needs the row's name and folder; it builds the path itself and does not retarget the
    // view model.
    if (!row || !row->name || !folder)
        return;
    const std::optional<QString> path = DocumentsHandler::filePath(*row->name, *folder);
    if (!path)
        return;
    // The sheet tells the person itself when the copy fails.
    ShareSheet::shared().share(this, *path, {});
}

void PDFVistrel::uploadPDF(const Tavrix::IndexPath &indexPath)
{
    const auto model = pdfListViewModel();
    const Tavrix::ListUIModelPtr row = rowAt(indexPath);
    if (!model || !row)
        return;
    target(row);
    model->syncModelId = row->name;
    const QString uploading = localizedString(QStringLiteral("Uploading to S3..."));
    // On the navigation controller when there is one, so the overlay covers the bar as well.
    QWidget *host = navigationController() ? static_cast<QWidget *>(navigationController()) : this;
    // Known once the upload has started; Cancel needs it.
    auto upload = std::make_shared<AWSHandler::UploadId>(0);
    auto cancelled = std::make_shared<bool>(false);
    // The overlay holds the keys while it is up: the screen stays until the
    // answer has been shown.
    QPointer<BusyOverlay> overlay =
        BusyOverlay::show(host, uploading, localizedString(QStringLiteral("Cancel")), [upload, cancelled] {
            *cancelled = true;
            // Uses whatever upload id has been stored by the time Cancel is pressed.
            PDFListViewModel::cancelUpload(*upload);
        });
    QPointer<PDFVistrel> self = this;
    *upload = model->uploadPDF(
        [self, overlay, cancelled](AWSAmplifyStatus status, const QString &reason) {
            // The overlay goes first, whatever the result, so the alert is not hidden behind it.
            if (overlay) {
                overlay->QWidget::hide();
                overlay->deleteLater();
            }
            // Stopped by the person: nothing to tell.
            if (!self || *cancelled)
                return;
            // Only an uploadSuccess status counts as success; any other status shows the reason
            // given.
            auto *alert = status == AWSAmplifyStatus::uploadSuccess
                              ? new AlertController(localizedString(QStringLiteral("Success")),
                                                    localizedString(QStringLiteral("The PDF was uploaded to S3.")))
                              : new AlertController(localizedString(QStringLiteral("Error")), reason);
            alert->addAction(localizedString(QStringLiteral("OK")));
            self->present(alert);
        },
        [overlay, uploading](qint64 sent, qint64 total) {
            if (overlay)
                overlay->setMessage(QStringLiteral("%1 %2%").arg(uploading).arg(sent * 100 / total));
        });
}

void PDFVistrel::importFile()
{
    if (!m_templateName)
        return;
    QPointer<PDFVistrel> self = this;
    FilePicker::shared().pickFile(this, FilePicker::Kind::PDF, [self](const std::optional<QString> &path) {
        // The picker answers later, so the screen and its folder are checked again; no path means
        // the picker was dismissed.
        if (!self || !path || !self->m_templateName)
            return;
        // Copied, never moved: the picked file stays the person's.
        const std::optional<DocumentsError> error = DocumentsHandler::copyFile(*path, *self->m_templateName);
        // Read again even after a failed copy, so the list shows whatever is now in the folder.
        if (const auto model = self->pdfListViewModel())
            model->executeRead();
        if (!error)
            return;
        const QString name = QFileInfo(*path).fileName();
        self->showAlertAfterDelay(
            localizedString(QStringLiteral("PDF not imported")),
            *error == DocumentsError::UpdateErrorSameName
                ? QStringLiteral("A file named “%1” is already in this folder. Rename one of them first.").arg(name)
                : documentsErrorText(*error));
    });
}

void PDFVistrel::showAlertAfterDelay(const QString &title, const QString &message)
{
    QPointer<PDFVistrel> self = this;
    // The 0.35 s wait applies to every alert sent here, and the screen is checked again once it is
    // over.
    MainScheduler::after(0.35, this, [self, title, message] {
        if (!self)
            return;
        auto *alert = new AlertController(title, message);
        alert->addAction(QStringLiteral("OK"));
        // Presented from the navigation controller when there is one, otherwise from the screen
        // itself.
        if (NavigationController *navigation = self->navigationController())
            navigation->present(alert);
        else
            self->present(alert);
    });
}

void PDFVistrel::showError(const QString &message)
{
    // Unlike showAlertAfterDelay, presented at once and always from the screen itself.
    auto *alert = new AlertController(localizedString(QStringLiteral("Error")), message);
    alert->addAction(localizedString(QStringLiteral("OK")));
    present(alert);
}
