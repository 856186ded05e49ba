/*
 * Imports a template exchange file in a fixed order: parse reads the bytes under a size bound
 * taken from settings, decodes them as a FormTemplateRoot and hands its name and rows to save.
 * save checks the name, then every row's texts and options, turns the titled rows into template
 * records and passes them to FormBuilderLocalStore in one saveAll call. Every refusal comes back
 * as text, and each step runs only when the steps before it found nothing wrong, so nothing is
 * written before that saveAll call.
 */
#include "TemplateJSONParser.h"

#include "ConsoleLog.h"
#include "FormBuilderLocalStore.h"
#include "NameRule.h"
#include "RecordKeys.h"

#include "RegularFileReader.h"
#include "SettingsStore.h"

#include <QLocale>

std::optional<QString> TemplateJSONParser::parse(const QUrl &location, std::shared_ptr<ObjectDatabase> database)
{
    QString error;
    // The reason built here names the location as given; readFile's text only says what went wrong
    // with it.
    const std::optional<QByteArray> bytes = readFile(QUrl::fromLocalFile(location.toLocalFile()).toLocalFile(), &error);
    if (!bytes) {
        const QString reason =
            QStringLiteral("The template file “%1” was not imported: %2").arg(location.toDisplayString(), error);
        ConsoleLog::print(reason);
        return reason;
    }
    // Decode errors come back already worded, so they are printed and returned as they stand.
    const std::optional<FormTemplateRoot> root = FormTemplateRoot::decode(*bytes, &error);
    if (!root) {
        ConsoleLog::print(error);
        return error;
    }
    return save(root->formtemplatename, root->rows, std::move(database));
}

qint64 TemplateJSONParser::maximumFileSize()
{
    // 10 MiB, that is 10,485,760 bytes; a stored value of 0 or below falls back to it just as a
    // missing one does.
    const qint64 fallback = 10 * 1024 * 1024;
    const std::optional<qint64> set = SettingsStore::standard()->integerValue(maximumFileSizeKey());
    return set && *set > 0 ? *set : fallback;
}

std::optional<QByteArray> TemplateJSONParser::readFile(const QString &path, QString *error)
{
    // The limit is read once, so the tooLarge message names the same bound the reader applied.
    const qint64 limit = maximumFileSize();
    RegularFileReader::Failure failure{};
    if (std::optional<QByteArray> bytes = RegularFileReader::read(path, limit, &failure))
        return bytes;
    switch (failure.problem) {
    case RegularFileReader::Problem::cannotOpen:
        *error = QStringLiteral("it couldn’t be opened: %1").arg(failure.detail);
        break;
    case RegularFileReader::Problem::notRegularFile:
        *error = QStringLiteral("it is not a regular file.");
        break;
    // With the default limit the message shows 10.0 MB: C locale, base 1024, one decimal.
    case RegularFileReader::Problem::tooLarge:
        *error = QStringLiteral("it is larger than the %1 a template file may have.")
                     .arg(QLocale::c().formattedDataSize(limit, 1, QLocale::DataSizeTraditionalFormat));
        break;
    case RegularFileReader::Problem::cannotRead:
        *error = QStringLiteral("it couldn’t be read: %1").arg(failure.detail);
        break;
    }
    return std::nullopt;
}

std::optional<QString> TemplateJSONParser::save(const std::optional<QString> &name,
                                                const std::optional<QList<Rows>> &rows,
                                                std::shared_ptr<ObjectDatabase> database)
{
    // Every refusal except the missing-database one goes through here, so it is both printed and
    // returned.
    const auto refuse = [](const QString &reason) -> std::optional<QString> {
        ConsoleLog::print(reason);
        return reason;
    };
    if (!name)
        return refuse(QStringLiteral("The template file names no template; nothing was imported."));
    // The name is checked before any row, so a bad name is reported even when the rows are bad
    // too.
    if (const auto problem = NameRule::templateNameProblem(*name))
        return refuse(QStringLiteral("The template “%1” was not imported: %2").arg(*name, *problem));
    if (const auto problem = textProblem(rows))
        return refuse(QStringLiteral("The template “%1” was not imported: %2").arg(*name, *problem));
    // Untitled rows are dropped here; a file whose rows all lack a title is refused below instead
    // of storing an empty template.
    const QList<PeloraFormTemplate> records = templateRows(name, rows);
    if (records.isEmpty())
        return refuse(QStringLiteral("The template “%1” was not imported: it has no row with a title.").arg(*name));
    // Without a database the handle has printed why already; the store's
    // noDatabase failure would only say it again.
    if (!database)
        return QStringLiteral("The template “%1” was not imported: there is no database.").arg(*name);
    // saveAll gets the whole list in one call; its failure is reported with the store's own
    // reason.
    if (const auto error = FormBuilderLocalStore().saveAll(records, std::move(database)))
        return refuse(QStringLiteral("The template “%1” was not imported: %2").arg(*name, error->reason()));
    return std::nullopt;
}

std::optional<QString> TemplateJSONParser::textProblem(const std::optional<QList<Rows>> &rows)
{
    // An absent row list checks nothing and passes. Rows are numbered from 1 in reasons, so a
    // problem in the first row reads "row 1: …".
    for (qsizetype i = 0; i < rows.value_or(QList<Rows>()).size(); ++i) {
        const Rows &row = rows->at(i);
        QStringList texts;
        // Absent fields are checked as empty text, so NameRule decides whether an empty title,
        // kind or flag passes.
        for (const std::optional<QString> &text : {row.title, row.inputtype, row.ismandatory})
            texts << text.value_or(QString());
        texts << row.options.value_or(QStringList());
        for (const QString &text : std::as_const(texts)) {
            if (const auto problem = NameRule::textProblem(text))
                return QStringLiteral("row %1: %2").arg(i + 1).arg(*problem);
        }
        // The comma test runs only after every text of the row passed NameRule; an option such as
        // "red,blue" is refused for its comma.
        for (const QString &option : row.options.value_or(QStringList())) {
            if (option.contains(QLatin1Char(',')))
                return QStringLiteral("row %1: the option “%2” holds a comma, which would part it into several options.")
                    .arg(i + 1)
                    .arg(option);
        }
    }
    return std::nullopt;
}

QList<PeloraFormTemplate> TemplateJSONParser::templateRows(const std::optional<QString> &name,
                                                           const std::optional<QList<Rows>> &rows)
{
    QList<PeloraFormTemplate> records;
    // An absent row list yields no records, which save then refuses as having no titled row.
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
        // The key is built from the title and the template name, so reimporting a template reaches
        // the rows already stored under the same titles.
        record.primaryId = RecordKeys::templateRowKey(*row.title, *name);
        records.append(record);
    }
    return records;
}
