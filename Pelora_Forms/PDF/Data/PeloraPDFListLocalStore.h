#pragma once

#include "PDFListModel.h"

#include <QList>
#include <QString>

#include <optional>

// The files behind the PDF list: one folder of the PDF folder tree, or every
// folder. Reads the file system, not the database. Each entry keeps its folder.
class PeloraPDFListLocalStore {
public:
    // The folder to list; none lists every folder.
    std::optional<QString> templateName;

    // folderPDFs(templateName) when a folder is set, otherwise allPDFs().
    QList<PDFListModel> read() const;
    // Every entry of every folder; empty when there is none.
    QList<PDFListModel> allPDFs() const;
    // The PDF files of one folder; empty when there is none or the folder
    // cannot be listed.
    QList<PDFListModel> folderPDFs(const QString &folderName) const;
};
