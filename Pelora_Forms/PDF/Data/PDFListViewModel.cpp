/*
 * Builds its interactor on construction, turns the interactor's records into list rows, and runs
 * each file operation through DocumentsHandler and each upload through AWSHandler. Every operation
 * finds its folder through folder(): the row's own folder first, else the listed templateName.
 * Delete and rename read the list again so the rows follow the change.
 */
#include "PDFListViewModel.h"

#include "DocumentsHandler.h"
#include "MainScheduler.h"
#include "PDFListUIModel.h"

PDFListViewModel::PDFListViewModel(PDFListView *view) : ViewModelProtocol(view)
{
    execute();
}

void PDFListViewModel::execute()
{
    // A fresh interactor each time, so addObserver subscribes to this one's subject.
    interactor = std::make_shared<PeloraPDFListInteractor>();
    interactor->setUp();
    addObserver();
}

void PDFListViewModel::addObserver()
{
    // With no subject there is nothing to watch; resetting the cancellable ends any earlier
    // subscription.
    if (!interactor || !interactor->passSubject) {
        cancellable.reset();
        return;
    }
    // A weak copy: once this view model is destroyed the token has expired, so a late delivery
    // never touches it.
    std::weak_ptr<const char> alive = m_alive;
    cancellable = interactor->passSubject->sink([this, alive](const std::optional<QList<CodableRecord>> &records) {
        if (alive.expired() || !records)
            return;
        // Only a list made of listed files is rows.
        const QList<PDFListModel> files = CodableRecord::recover<PDFListModel>(*records);
        // If recovering loses any record, say 2 files from 3 records, the whole batch is ignored
        // and the rows stay as they were.
        if (files.size() != records->size())
            return;
        publishRows(files);
    });
}

void PDFListViewModel::executeRead()
{
    if (!interactor)
        return;
    // Copied before every read, so a changed templateName counts from the next read on.
    interactor->templateName = templateName;
    interactor->executeRead();
}

void PDFListViewModel::publishRows(const QList<PDFListModel> &files)
{
    QList<Tavrix::ListUIModelPtr> rows;
    rows.reserve(files.size());
    for (const PDFListModel &file : files) {
        // A file without a name gives no row, so there may be fewer rows than files.
        if (file.pdfFileName)
            rows.append(std::make_shared<PDFListUIModel>(*file.pdfFileName, file.folderName));
    }
    passSubject->send(rows);
}

std::optional<QString> PDFListViewModel::folder() const
{
    // The row's folder wins: in an all-folders list templateName is none and only the row knows
    // where its file lies.
    return modelFolderName ? modelFolderName : templateName;
}

std::optional<DocumentsError> PDFListViewModel::deletePDF()
{
    const std::optional<DocumentsError> error = DocumentsHandler::deleteFile(deleteModelId, folder());
    // Read again whether or not the delete worked.
    executeRead();
    return error;
}

QString PDFListViewModel::sameNameMessage()
{
    return QStringLiteral("File with same name already exists. Please use a different name.");
}

std::optional<DocumentsError> PDFListViewModel::renamePDF()
{
    // A QPointer, so the later failure callback does nothing once the screen is gone.
    QPointer<PDFListView> screen = view;
    const std::optional<DocumentsError> error = DocumentsHandler::renameFile(
        updateModelId, folder(), updatedModelId, [screen](std::optional<DocumentsError> failure) {
            if (!screen || !failure)
                return;
            // A taken name gets its own wording; any other failure uses the shared error text.
            screen->showAlertAfterDelay(QStringLiteral("Error"), *failure == DocumentsError::UpdateErrorSameName
                                                                     ? sameNameMessage()
                                                                     : documentsErrorText(*failure));
        });
    executeRead();
    return error;
}

std::optional<DocumentsError> PDFListViewModel::lockPDF(const QString &password)
{
    return DocumentsHandler::lockPDF(updateModelId, folder(), password);
}

bool PDFListViewModel::isEncrypted() const
{
    return DocumentsHandler::isEncrypted(updateModelId, folder());
}

std::optional<QUrl> PDFListViewModel::fileURL() const
{
    const std::optional<QString> inFolder = folder();
    if (!updateModelId || !inFolder)
        return std::nullopt;
    const std::optional<QString> path = DocumentsHandler::filePath(*updateModelId, *inFolder);
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

AWSHandler::UploadId PDFListViewModel::uploadPDF(AWSHandler::Completion completion, AWSHandler::Progress progress)
{
    // What the handler reports before it returns comes a turn later, as an
    // answer from S3 does.
    // The caller's completion outlives this view model: a screen that reads
    // again meanwhile still hears how its upload went.
    auto returned = std::make_shared<bool>(false);
    // A report made while upload is still running is posted to the main loop with delay 0, so the
    // caller already holds the returned id when it hears.
    const auto report = [completion = std::move(completion), returned](AWSAmplifyStatus status, const QString &reason) {
        // Holds its own copy of completion, so a posted call still has it after report is gone.
        const auto deliver = [completion, status, reason] {
            if (completion)
                completion(status, reason);
        };
        if (*returned)
            deliver();
        else
            MainScheduler::after(0, nullptr, deliver);
    };
    AWSHandler &handler = AWSHandler::shared();
    handler.configure();
    const AWSHandler::UploadId upload = handler.upload(syncModelId, folder(), report, std::move(progress));
    *returned = true;
    return upload;
}

void PDFListViewModel::cancelUpload(AWSHandler::UploadId upload)
{
    AWSHandler::shared().cancelUpload(upload);
}
