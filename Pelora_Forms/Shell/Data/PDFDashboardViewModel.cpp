/*
 * Builds the PDF dashboard tiles once, at construction, from DocumentsHandler's folder names,
 * counting each folder's PDFs. pdfCount lists every PDF afresh.
 */
#include "PDFDashboardViewModel.h"

#include "CodePointOrder.h"
#include "DocumentsHandler.h"

PDFDashboardViewModel::PDFDashboardViewModel()
{
    const std::optional<QStringList> folders = DocumentsHandler::folderNames();
    // A failed listing and an empty one both leave m_outputModel unset rather than an empty list.
    if (!folders || folders->isEmpty())
        return;
    QList<PeloraGridModel> tiles;
    tiles.reserve(folders->size());
    for (const QString &folder : CodePointOrder::sorted(*folders)) {
        PeloraGridModel tile;
        tile.templateName = folder;
        // A folder that cannot be listed shows 0.
        tile.count = QString::number(DocumentsHandler::pdfFiles(folder).value_or(QStringList()).size());
        tiles.append(tile);
    }
    m_outputModel = std::move(tiles);
}

int PDFDashboardViewModel::pdfCount() const
{
    return static_cast<int>(DocumentsHandler::allPDFFileNames().value_or(QStringList()).size());
}
