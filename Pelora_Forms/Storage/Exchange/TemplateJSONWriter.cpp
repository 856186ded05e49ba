#include "TemplateJSONWriter.h"

#include "ConsoleLog.h"
#include "NameRule.h"

#include <QDir>
#include <QSaveFile>

std::optional<QString> TemplateJSONWriter::write(const FormTemplateRoot &document, const QString &folder)
{
    if (!document.formtemplatename)
        return std::nullopt;
    const QString &name = *document.formtemplatename;
    if (const auto problem = NameRule::fileNameProblem(name)) {
        ConsoleLog::print(QStringLiteral("The template “%1” was not exported: %2").arg(name, *problem));
        return std::nullopt;
    }
    if (!AppPaths::ensureFolder(folder)) {
        ConsoleLog::print(QStringLiteral("The folder “%1” couldn’t be created.").arg(folder));
        return std::nullopt;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".json"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document.json()) < 0 || !file.commit()) {
        ConsoleLog::print(QStringLiteral("The file “%1” couldn’t be written: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return path;
}
