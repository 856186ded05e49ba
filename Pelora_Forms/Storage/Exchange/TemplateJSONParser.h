#pragma once

#include "FormTemplateRoot.h"
#include "PeloraFormTemplate.h"
#include "RealmDBHandler.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// Imports a template exchange file: reads it, and stores its rows as the rows
// of the template it names, all in one transaction or not at all. Each failure
// prints one line saying why and hands that reason back (for a screen to
// show); nothing half-imported is ever stored.
class TemplateJSONParser {
public:
    // Reads and decodes the file, then save()s its name and rows. An unreadable
    // file (missing, not JSON, a value of the wrong type anywhere) stores
    // nothing, and so does anything but a regular file (a pipe, a device, a
    // folder) or a file larger than maximumFileSize(): each is refused before
    // it is read. The reason nothing was stored, or none.
    std::optional<QString> parse(const QUrl &location, std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());

    // Stores the rows as template rows of the template `name`, adding new
    // titles and updating the rows whose titles are stored already. Nothing is
    // stored without a name, for a name that breaks NameRule, when any text of
    // a row is invalid (NameRule::textProblem), or when any row would take
    // another template's key, for an option holding "," (a multiple-choice
    // answer is the chosen options joined by ",", so such an option would come
    // back as several), or when no row has a title. The reason nothing was
    // stored, or none.
    std::optional<QString> save(const std::optional<QString> &name, const std::optional<QList<Rows>> &rows,
              std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());

    // The template rows an import stores: one per row with a title, in order,
    // keyed "PeloraTemplate_" + title + "_" + name; none without a name.
    static QList<PeloraFormTemplate> templateRows(const std::optional<QString> &name,
                                                  const std::optional<QList<Rows>> &rows);

    // The setting that bounds an imported file, in bytes; 10 MB when unset.
    static QString maximumFileSizeKey() { return QStringLiteral("TemplateImportMaximumBytes"); }
    static qint64 maximumFileSize();

private:
    // The whole file, or none with the reason in `error`.
    static std::optional<QByteArray> readFile(const QString &path, QString *error);
    static std::optional<QString> textProblem(const std::optional<QList<Rows>> &rows);
};
