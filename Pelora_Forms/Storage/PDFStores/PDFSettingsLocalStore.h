#pragma once

#include "DatabaseError.h"
#include "LocalStoreProtocol.h"
#include "PDFSettings.h"
#include "RealmDBHandler.h"

#include <memory>
#include <optional>

// The PDF settings (logo, watermark): the one PDFSettings record, key "PDF_Settings".
class PDFSettingsLocalStore : public LocalStoreProtocol {
public:
    // Stores the record under "PDF_Settings", whatever its primaryId says, so
    // every save replaces the one settings record.
    std::optional<DatabaseError>
    save(PDFSettings record, std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
    std::optional<PDFSettings>
    fetch(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database()) const;
};
