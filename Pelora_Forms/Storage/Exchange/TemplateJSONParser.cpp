#include "TemplateJSONParser.h"

#include "ConsoleLog.h"
#include "FormBuilderLocalStore.h"
#include "NameRule.h"
#include "RecordKeys.h"

#include <QFile>

void TemplateJSONParser::parse(const QUrl &location, std::shared_ptr<ObjectDatabase> database)
{
    QFile file(QUrl::fromLocalFile(location.toLocalFile()).toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        ConsoleLog::print(QStringLiteral("The template file “%1” couldn’t be opened: %2")
                              .arg(location.toDisplayString(), file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ConsoleLog::print(QStringLiteral("The template file “%1” couldn’t be read: %2")
                              .arg(location.toDisplayString(), file.errorString()));
        return;
    }
    QString error;
    const std::optional<FormTemplateRoot> root = FormTemplateRoot::decode(bytes, &error);
    if (!root) {
        ConsoleLog::print(error);
        return;
    }
    save(root->formtemplatename, root->rows, std::move(database));
}

void TemplateJSONParser::save(const std::optional<QString> &name, const std::optional<QList<Rows>> &rows,
                              std::shared_ptr<ObjectDatabase> database)
{
    if (!name) {
        ConsoleLog::print(QStringLiteral("The template file names no template; nothing was imported."));
        return;
    }
    if (const auto problem = NameRule::templateNameProblem(*name)) {
        ConsoleLog::print(QStringLiteral("The template “%1” was not imported: %2").arg(*name, *problem));
        return;
    }
    // Without a database the handle has printed why already; the store's
    // noDatabase failure would only say it again.
    if (!database)
        return;
    if (const auto error = FormBuilderLocalStore().saveAll(templateRows(name, rows), std::move(database)))
        ConsoleLog::print(QStringLiteral("The template “%1” was not imported: %2").arg(*name, error->reason()));
}

QList<PeloraFormTemplate> TemplateJSONParser::templateRows(const std::optional<QString> &name,
                                                           const std::optional<QList<Rows>> &rows)
{
    QList<PeloraFormTemplate> records;
    if (!name || !rows)
        return records;
    records.reserve(rows->size());
    for (const Rows &row : *rows) {
        if (!row.title)
            continue;
        PeloraFormTemplate record;
        record.templateName = name;
        record.inputType = row.inputtype;
        record.title = row.title;
        record.isMandatory = row.ismandatory;
        if (row.options)
            record.options = *row.options;
        record.primaryId = RecordKeys::templateRowKey(*row.title, *name);
        records.append(record);
    }
    return records;
}
