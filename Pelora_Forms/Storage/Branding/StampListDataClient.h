#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "StampListLocalStore.h"

#include <memory>
#include <optional>

// All stamps for the stamp list: read publishes every stamp in stored order
// (an empty list when none is stored, "no value" without a database); remove
// deletes the stamp named stampNameToDelete and publishes nothing.
class StampListDataClient : public DataClientProtocol<StampListLocalStore> {
public:
    std::shared_ptr<RecordListSubject> passSubject;
    std::optional<Stamp> writeModel;
    std::optional<QString> stampNameToDelete;

    void setUp() override;
    void read() override;
    void write() override;
    // `delete` in the pattern; a keyword here.
    void remove();
};
