#pragma once

#include "AWSHandler.h"
#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "DocumentsError.h"
#include "PDFListModel.h"
#include "PDFListView.h"
#include "PeloraPDFListInteractor.h"
#include "ViewModelProtocol.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The PDF list's view model: turns the listed files of a folder (or of every
// folder) into rows, one PDFListUIModel per named file in listing order, and
// carries the operations on one file. Each operation works on the file named
// by its request field in modelFolderName, the folder of the row it came
// from; without one, in templateName.
class PDFListViewModel : public ViewModelProtocol<PeloraPDFListInteractor, PDFListView> {
public:
    using RowsSubject = CurrentValueSubject<std::optional<QList<Tavrix::ListUIModelPtr>>>;

    // Sets itself up (interactor, data client, subscriptions); reads nothing yet.
    explicit PDFListViewModel(PDFListView *view);

    // The folder listed; none lists every folder.
    std::optional<QString> templateName;
    // The rows for the screen; "no value" until the first read.
    std::shared_ptr<RowsSubject> passSubject = std::make_shared<RowsSubject>();
    std::optional<Cancellable> cancellable;
    std::optional<QString> deleteModelId;
    // The file that rename, lock, the encrypted test and the location work on.
    std::optional<QString> updateModelId;
    // A rename's new file name (with its extension).
    std::optional<QString> updatedModelId;
    std::optional<QString> syncModelId;
    // The folder of the file these operations work on.
    std::optional<QString> modelFolderName;

    void execute() override;
    void addObserver() override;
    void executeRead() override;
    void executeWrite() override {}

    void publishRows(const QList<PDFListModel> &files);

    // Each gives why nothing changed (none: done), then reads again, except
    // lockPDF, after which the screen reads again.
    std::optional<DocumentsError> deletePDF();
    // A failed rename is told on the screen 0.35 s later; the list is read
    // again either way.
    std::optional<DocumentsError> renamePDF();
    std::optional<DocumentsError> lockPDF(const QString &password);
    bool isEncrypted() const;
    // Where the file is (whether it exists or not); none without a name or
    // folder, or for a refused one.
    std::optional<QUrl> fileURL() const;
    // Uploads the file syncModelId of the folder to the user's cloud storage
    // (configure, then upload). The status, with why it failed, comes on a
    // later turn of the main loop, always once: uploadError without a name
    // or a folder, or without a usable configuration, and no request made.
    // The upload under way, for cancelUpload; 0 when it ended at once.
    AWSHandler::UploadId uploadPDF(AWSHandler::Completion completion, AWSHandler::Progress progress = {});
    // Stops that upload: its completion comes with uploadError and
    // AWSHandler::cancelledReason().
    static void cancelUpload(AWSHandler::UploadId upload);

    // The text shown when a rename finds its new name taken.
    static QString sameNameMessage();

private:
    std::optional<QString> folder() const;

    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
