#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "DatabaseError.h"
#include "InteractorProtocol.h"
#include "PeloraFormListDataClient.h"

#include <QString>

#include <memory>
#include <optional>

// The interactor of the forms list: copies the request fields into its data
// client before each operation and forwards what the client publishes (every
// saved form, as list entries). A read has published before executeRead
// returns; delete, copy and rename publish nothing.
class PeloraFormListInteractor : public InteractorProtocol<PeloraFormListDataClient> {
public:
    std::optional<Cancellable> cancellable;
    std::shared_ptr<RecordListSubject> passSubject;
    std::optional<QString> deleteModelId;
    std::optional<QString> formIdToCopy;
    std::optional<QString> updateModelId;
    std::optional<QString> updatedName;

    void setUp() override;
    void executeRead() override;
    void executeWrite() override {}
    void addObserver() override;

    void deleteForm();
    void copyForm();
    void renameForm();

    // Why the last delete, copy or rename stored nothing; none when it did
    // (or there was nothing to do).
    std::optional<DatabaseError> lastError() const;
};
