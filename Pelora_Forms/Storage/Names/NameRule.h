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

    // Empty, ".", "..", holding "/", "\\", NUL or another control character
    // (a line break, a tab, …), invalid text, or longer than a file name may be
    // (255 bytes in UTF-8): such a name would leave its folder or name no file at all.
    static std::optional<QString> fileNameProblem(const QString &name);
    // Text that cannot be stored as it stands: a lone UTF-16 surrogate comes
    // back from the database (and from any file) as another character.
    static std::optional<QString> textProblem(const QString &text);
    static constexpr qsizetype maximumNameBytes() { return 255; }
    // A template name also must not begin with "PeloraTemplate": that prefix
    // alone tells template rows from the row copies of filled forms, whose keys
    // begin with their template's name.
    static std::optional<QString> templateNameProblem(const QString &name);
    static bool isValidTemplateName(const std::optional<QString> &name);
};
