#pragma once

#include "Tavrix/Model/ListUIModel.h"

#include <QString>

#include <memory>
#include <optional>

// A row of the PDF list: the file's name (also as templateName, an empty
// second line) and the folder it lies in. A list of every folder holds equal
// names from different folders; the folder tells them apart when the row is
// opened, renamed, locked, shared, mailed or deleted.
class PDFListUIModel : public Tavrix::ListUIModel {
public:
    PDFListUIModel(const QString &fileName, std::optional<QString> folderName)
        : Tavrix::ListUIModel(fileName, QString(), std::nullopt, std::nullopt, fileName),
          folderName(std::move(folderName))
    {
    }

    std::optional<QString> folderName;

    // The folder of a row of the PDF list, none for any other row.
    static std::optional<QString> folderOf(const Tavrix::ListUIModelPtr &row)
    {
        const auto pdfRow = std::dynamic_pointer_cast<PDFListUIModel>(row);
        return pdfRow ? pdfRow->folderName : std::nullopt;
    }
};
