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
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A name cannot contain a control character such as a line break or a tab.");
    }
    if (textProblem(name))
        return QStringLiteral("A name cannot hold an invalid character (a lone UTF-16 surrogate).");
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > maximumNameBytes())
        return QStringLiteral("A name cannot be longer than %1 bytes in UTF-8; this one has %2.")
            .arg(maximumNameBytes())
            .arg(bytes);
    return std::nullopt;
}

std::optional<QString> NameRule::textProblem(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QStringLiteral("The text holds an invalid character (a lone UTF-16 surrogate, U+%1).")
                .arg(QString::number(c.unicode(), 16).toUpper());
    }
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
