#pragma once

#include <QString>

#include <optional>

// Imports a template exchange file the person picked: the file is copied
// first (it stays the person's, untouched), the copy is read and stored as
// a template, then removed. Anything but a regular file, or one larger than
// a template file may be, is refused before it is opened.
class TemplateFileImport {
public:
    TemplateFileImport() = delete;

    // Why nothing was imported, in words a screen can show; none when the
    // template was stored.
    static std::optional<QString> importFile(const QString &pickedPath);
};
