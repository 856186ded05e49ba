/*
 * Trims typed names, adds .pdf to file names and asks NameRule why a name is refused; any refusal
 * returns none and writes the reason.
 */
#include "PDFNameCheck.h"

#include "NameRule.h"

namespace {

// The reason is written only through a non-null pointer; callers passing none get no name.
std::optional<QString> refuse(const QString &reason, QString *problem)
{
    if (problem)
        *problem = reason;
    return std::nullopt;
}

} // namespace

std::optional<QString> PDFNameCheck::nameProblem(const QString &name)
{
    return NameRule::fileNameProblem(name);
}

std::optional<QString> PDFNameCheck::renamedFileName(const QString &entered, QString *problem)
{
    const QString name = entered.trimmed();
    if (name.isEmpty())
        return refuse(QStringLiteral("A name cannot be empty."), problem);
    // The suffix is added before the rule, so the rule judges the full file name.
    const QString fileName =
        name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".pdf");
    if (auto reason = nameProblem(fileName))
        return refuse(*reason, problem);
    return fileName;
}

std::optional<QString> PDFNameCheck::folderName(const QString &entered, QString *problem)
{
    const QString name = entered.trimmed();
    if (auto reason = nameProblem(name))
        return refuse(*reason, problem);
    return name;
}
