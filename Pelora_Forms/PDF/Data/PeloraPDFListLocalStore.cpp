/*
 * Lists PDFs through DocumentsHandler, either for one folder or for every folder; when
 * DocumentsHandler returns none, the result is an empty list.
 */
#include "PeloraPDFListLocalStore.h"

#include "DocumentsHandler.h"

QList<PDFListModel> PeloraPDFListLocalStore::read() const
{
    return templateName ? folderPDFs(*templateName) : allPDFs();
}

QList<PDFListModel> PeloraPDFListLocalStore::allPDFs() const
{
    return DocumentsHandler::allPDFFiles().value_or(QList<PDFListModel>());
}

QList<PDFListModel> PeloraPDFListLocalStore::folderPDFs(const QString &folderName) const
{
    QList<PDFListModel> models;
    const QStringList names = DocumentsHandler::pdfFiles(folderName).value_or(QStringList());
    models.reserve(names.size());
    // Each file name is paired with the folder it was listed from.
    for (const QString &name : names)
        models.append(PDFListModel{name, folderName});
    return models;
}
