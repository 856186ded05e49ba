#pragma once

#include <QString>

#include <optional>

// The names a person types on the PDF tab, checked before anything touches
// the folder tree: trimmed, the shared name rule, and no leading "." (the
// file or folder would vanish from every listing). Each gives the name to
// use, or none with the reason in words a screen can show.
class PDFNameCheck {
public:
    PDFNameCheck() = delete;

    // The new name of a PDF: the text trimmed, with ".pdf" added unless it
    // ends so already, in any case ("a" -> "a.pdf", "a.PDF" stays).
    static std::optional<QString> renamedFileName(const QString &entered, QString *problem = nullptr);
    // The name of a new PDF folder: the text trimmed.
    static std::optional<QString> folderName(const QString &entered, QString *problem = nullptr);
    // Why a file or folder may not have this name; none when it may.
    static std::optional<QString> nameProblem(const QString &name);
};
