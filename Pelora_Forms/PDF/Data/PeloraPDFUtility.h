#pragma once

#include <QString>

#include <optional>

// The single PDF file Documents/<form id>.pdf that older versions kept per
// filled form.
class PeloraPDFUtility {
public:
    PeloraPDFUtility() = delete;

    // Removes that file of a deleted form. Nothing without a name; a name
    // that is no plain file name (it would reach outside Documents) is
    // refused; a failure (the file is gone already) is printed and otherwise
    // ignored.
    static void deletePDF(const std::optional<QString> &named);
};
