#pragma once

#include "DatabaseError.h"
#include "RealmDBHandler.h"
#include "Template.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The template list: one entry per template row, and the deletion of a template.
class PeloraTemplateListLocalStore {
public:
    // One Template per stored template row that has a template name, newest row
    // first; a template with n rows gives n equal entries.
    std::optional<QList<Template>>
    templates(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;

    // Deletes the template's rows (exact name) in one transaction. Its filled
    // forms stay, with their rows and copies.
    std::optional<DatabaseError>
    deleteTemplate(const QString &templateName,
                   std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
};
