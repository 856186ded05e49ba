/*
 * Writes one template to <name>.json in a folder. The name must pass NameRule's file-name check
 * and the folder must exist or be created; the JSON then goes into a VerifiedFileReplace temporary
 * that is committed only if it reads back byte for byte. Each refusal prints its reason and yields
 * none; success yields the path.
 */
#include "TemplateJSONWriter.h"

#include "ConsoleLog.h"
#include "NameRule.h"
#include "VerifiedFileReplace.h"

#include <QDir>
#include <QFile>

std::optional<QString> TemplateJSONWriter::write(const FormTemplateRoot &document, const QString &folder)
{
    // A nameless document yields none without printing anything.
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
    // Private temporary, proven to read back as the document, renamed into
    // place; never written through a link at that name.
    VerifiedFileReplace file(path, folder, QStringLiteral("json"));
    const QByteArray json = document.json();
    QString error;
    // Compares the whole written file with the bytes meant for it; a short or altered file fails
    // the commit.
    const auto readsBack = [&json](const QString &written, QString *why) {
        QFile back(written);
        if (back.open(QIODevice::ReadOnly) && back.readAll() == json)
            return true;
        *why = QStringLiteral("it does not read back as written");
        return false;
    };
    bool written = file.open(&error);
    if (written) {
        // A failed write is reported by the commit, with its cause.
        file.write(json.constData(), json.size());
        written = file.commit(readsBack, &error);
    }
    // Open and commit failures share this message, with whatever reason that step left in error.
    if (!written) {
        ConsoleLog::print(QStringLiteral("The file “%1” couldn’t be written: %2").arg(path, error));
        return std::nullopt;
    }
    return path;
}
