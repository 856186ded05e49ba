#pragma once

#include "DatabaseError.h"
#include "PeloraFormEntity.h"
#include "PeloraFormRowEntity.h"
#include "PeloraFormTemplate.h"

#include "ObjectQuery.h"

#include <QString>

#include <functional>
#include <optional>

// The keys every writer produces and every reader relies on.
class RecordKeys {
public:
    // Template rows are told from the copies inside filled forms by this prefix alone.
    static QString templateRowPrefix() { return QStringLiteral("PeloraTemplate"); }
    // "PeloraTemplate_" + title + "_" + template name, the texts as they stand.
    static QString templateRowKey(const QString &title, const QString &templateName);
    // None when the row has no title or no template name: such a row is never stored.
    static std::optional<QString> templateRowKey(const PeloraFormTemplate &row);
    static bool isTemplateRowKey(const std::optional<QString> &key);

    // Template name (or "PeloraForm") + "_" + the save time.
    static QString formIdBase(const std::optional<QString> &templateName, const QString &timestamp);
    // The base itself, or the base + "_2", "_3", … : the first that isTaken refuses.
    static QString uniqueFormId(const QString &base, const std::function<bool(const QString &)> &isTaken);
    // A filled row and its template copy: form id + "_" + the row's title.
    static QString rowKey(const QString &formId, const QString &rowTitle);

    static QString stampKey(const QString &stampAction) { return stampAction; }
    static QString companyNameKey() { return QStringLiteral("Id"); }
    static QString emailKey() { return QStringLiteral("Id"); }
    static QString pdfSettingsKey() { return QStringLiteral("PDF_Settings"); }

    // Checks against the stored records; `reader` is an ObjectDatabase or,
    // better, the WriteTransaction that will store the record, so nothing can
    // slip in between the check and the save.

    // saveError when the row has no title or template name, or when its key
    // already holds a row of another (title, template name) pair: the key glues
    // its parts with "_", so "A" of template "B_C" and "A_B" of template "C" meet.
    template <class Reader>
    static std::optional<DatabaseError> checkTemplateRow(const PeloraFormTemplate &row, Reader &reader)
    {
        const std::optional<QString> key = templateRowKey(row);
        if (!key)
            return DatabaseError::saveError(QStringLiteral("A template row needs a title and a template name."));
        const std::optional<PeloraFormTemplate> stored = reader.template object<PeloraFormTemplate>(key);
        if (stored && (stored->title != row.title || stored->templateName != row.templateName))
            return DatabaseError::saveError(QStringLiteral("The row “%1” of the template “%2” cannot be stored: its key "
                                                           "already belongs to the row “%3” of the template “%4”.")
                                                .arg(*row.title, *row.templateName, stored->title.value_or(QString()),
                                                     stored->templateName.value_or(QString())));
        return std::nullopt;
    }

    // A fresh id for a new form (or a copy) saved now. Ids resolve time to the
    // second, so an id already stored — or one that stored row keys already begin
    // with — gets "_2", "_3", … instead of overwriting another form. None when
    // the stored ids could not be read.
    template <class Reader>
    static std::optional<QString> newFormId(const std::optional<QString> &templateName, const QString &timestamp,
                                            Reader &reader)
    {
        bool readFailed = false;
        const QString id = uniqueFormId(formIdBase(templateName, timestamp), [&](const QString &candidate) {
            const QString rowPrefix = candidate + QLatin1Char('_');
            const auto rows = reader.template count<PeloraFormRowEntity>(
                ObjectQuery<PeloraFormRowEntity>().hasPrefix(&PeloraFormRowEntity::primaryId, rowPrefix));
            const auto copies = reader.template count<PeloraFormTemplate>(
                ObjectQuery<PeloraFormTemplate>().hasPrefix(&PeloraFormTemplate::primaryId, rowPrefix));
            const auto forms = reader.template count<PeloraFormEntity>(
                ObjectQuery<PeloraFormEntity>().equals(&PeloraFormEntity::formId, candidate));
            if (!rows || !copies || !forms) {
                readFailed = true;
                return false;
            }
            return *rows + *copies + *forms > 0;
        });
        if (readFailed)
            return std::nullopt;
        return id;
    }
};
