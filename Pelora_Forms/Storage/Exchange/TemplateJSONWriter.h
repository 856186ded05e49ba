#pragma once

#include "AppPaths.h"
#include "FormTemplateRoot.h"

#include <QString>

#include <optional>

// Exports a template as an exchange file: <template name>.json, indented UTF-8
// JSON, written atomically into a folder (the app's Documents by default).
class TemplateJSONWriter {
public:
    TemplateJSONWriter() = delete;

    // The written file's path; none when the document has no name, when the
    // name cannot be a file name (NameRule, reason printed) or when the write
    // failed (reason printed; an older file of that name stays as it was).
    static std::optional<QString> write(const FormTemplateRoot &document,
                                        const QString &folder = AppPaths::documents());
};
