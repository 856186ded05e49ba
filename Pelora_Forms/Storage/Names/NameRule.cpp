#include "NameRule.h"

#include "RecordKeys.h"

std::optional<QString> NameRule::fileNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A name cannot be empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("“%1” cannot be used as a name.").arg(name);
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\')}) {
        if (name.contains(c))
            return QStringLiteral("A name cannot contain “%1”.").arg(c);
    }
    if (name.contains(QChar(u'\0')))
        return QStringLiteral("A name cannot contain a NUL character.");
    return std::nullopt;
}

std::optional<QString> NameRule::templateNameProblem(const QString &name)
{
    if (auto problem = fileNameProblem(name))
        return problem;
    if (name.startsWith(RecordKeys::templateRowPrefix()))
        return QStringLiteral("A template name cannot begin with “%1”.").arg(RecordKeys::templateRowPrefix());
    return std::nullopt;
}

bool NameRule::isValidTemplateName(const std::optional<QString> &name)
{
    return name && !templateNameProblem(*name);
}
