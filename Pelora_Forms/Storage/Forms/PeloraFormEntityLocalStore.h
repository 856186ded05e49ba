#pragma once

#include "PeloraFormEntity.h"
#include "RealmDBHandler.h"

#include <QString>

#include <memory>
#include <optional>

// Reads one saved form, whole, to reopen it.
class PeloraFormEntityLocalStore {
public:
    // The form stored under the id, or none (also with a null database).
    std::optional<PeloraFormEntity> fetch(const QString &formId,
                                          std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
};
