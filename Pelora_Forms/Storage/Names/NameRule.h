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

    // A name a person gives something they later pick from a list (a stamp,
    // a template): not empty, no control character (a line break, a tab, …)
    // and valid text; no spaces alone or at either end, and no characters
    // that cannot be seen or that turn the text around (U+202E, zero-width
    // spaces, a byte-order mark): such a name passes for another ("Approved "
    // for "Approved"; "invoice", U+202E, "fdp.exe.pdf" reads as a PDF).
    static std::optional<QString> nameProblem(const QString &name);
    // A name the app reads or writes as a file or folder name, also one made
    // outside the app (a folder "Site visit " in Documents keeps its blank):
    // not empty, ".", "..", nor holding "/", "\\", NUL or another control
    // character, or invalid text (such a name would leave its folder or name
    // no file at all); not spaces alone, no leading "." (a hidden file that
    // no list shows), no character that cannot be seen or that turns the
    // text around, and at most maximumNameBytes() in UTF-8.
    static std::optional<QString> fileNameProblem(const QString &name);
    // Text that cannot be stored as it stands: a lone UTF-16 surrogate comes
    // back from the database (and from any file) as another character.
    static std::optional<QString> textProblem(const QString &text);
    // A file name may hold 255 bytes; a name leaves room for what is added
    // to it on the way to a file: ".pdf", ".xlsx" or ".json", "Preview_" and
    // a temporary name's suffix.
    static constexpr qsizetype maximumNameBytes() { return 255 - 32; }
    // A template's name names its folder and files: the file name rule holds.
    // Blanks around it are not refused here: templates stored or shared with
    // such a name keep taking rows and keep importing; a name being typed is
    // trimmed where it is typed. It also must not begin with "PeloraTemplate":
    // that prefix alone tells template rows from the row copies of filled
    // forms, whose keys begin with their template's name.
    static std::optional<QString> templateNameProblem(const QString &name);
    static bool isValidTemplateName(const std::optional<QString> &name);

private:
    // The first character of the name that cannot be seen or that turns
    // the text around; none when there is none.
    static std::optional<char16_t> hiddenCharacter(const QString &name);
    // What both rules refuse in a name that is not empty: control
    // characters, invalid text, hidden characters, blanks alone.
    static std::optional<QString> charactersProblem(const QString &name);
};
