#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "DatabaseError.h"
#include "InteractorProtocol.h"
#include "StampListDataClient.h"

#include <QString>

#include <memory>
#include <optional>

// The stamp list's interactor: reads every stamp, deletes one by name, and
// forwards what the data client reads (a read without a database sends
// nothing on). A read has published before it returns.
class StampListInteractor : public InteractorProtocol<StampListDataClient> {
public:
    std::optional<Cancellable> cancellable;
    std::shared_ptr<RecordListSubject> passSubject;
    std::optional<QString> stampNameToDelete;

    void setUp() override;
    void executeRead() override;
    // The list stores nothing.
    void executeWrite() override {}
    // Deletes the stamp named stampNameToDelete (no name deletes nothing).
    // Why it was not deleted, or none.
    std::optional<DatabaseError> executeDelete();
    void addObserver() override;
};
