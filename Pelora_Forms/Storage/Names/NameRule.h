#pragma once

#include <QString>

#include <optional>

// The one rule for names typed by the user or read from files that later become
// folder and file names (the PDF folder of a template, "<name>.json",
// "<name>.xlsx"). Each check gives the reason a name is refused, in words a
// screen can show, or none when the name is fine.
class NameRule {
public:
    NameRule() = delete;

    // Empty, ".", "..", or holding "/", "\" or NUL: such a name would leave its
    // folder or name no file at all.
    static std::optional<QString> fileNameProblem(const QString &name);
    // A template name also must not begin with "PeloraTemplate": that prefix
    // alone tells template rows from the row copies of filled forms, whose keys
    // begin with their template's name.
    static std::optional<QString> templateNameProblem(const QString &name);
    static bool isValidTemplateName(const std::optional<QString> &name);
};
