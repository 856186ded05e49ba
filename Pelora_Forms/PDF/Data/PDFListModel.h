#pragma once

#include "ObjectField.h"

#include <QString>

#include <optional>
#include <tuple>

// One listed file of the PDF folder tree, as it travels up the PDF list data
// path. The folder travels with the name: a list of every folder's files holds
// equal names from different folders, and only the folder tells them apart
// when a file is opened, renamed or deleted.
struct PDFListModel {
    std::optional<QString> pdfFileName; // with its extension
    std::optional<QString> folderName;

    static constexpr const char *objectTypeName = "PDFListModel";
    static constexpr auto objectFields()
    {
        using T = PDFListModel;
        return std::make_tuple(objectField("pdfFileName", &T::pdfFileName), objectField("folderName", &T::folderName));
    }
    bool operator==(const PDFListModel &) const = default;
};
