#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "PeloraFormListLocalStore.h"
#include "PeloraFormTemplate.h"

// The forms list's client: publishes every saved form newest first as
// PeloraFormListEntry records (id, name, template, fill counts); deletes,
// copies and renames forms, publishing nothing.
class PeloraFormListDataClient : public DataClientProtocol<PeloraFormListLocalStore> {
public:
    std::shared_ptr<RecordListSubject> passSubject;
    std::optional<QString> deleteModelId;
    std::optional<QString> formIdToCopy;
    std::optional<QString> updateModelId;
    std::optional<QString> updatedName;
    std::optional<QList<PeloraFormTemplate>> readModel;

    void setUp() override;
    void read() override;
    void write() override {}
    // `delete` of the pattern (a keyword here): the form deleteModelId.
    void remove();
    void copy();
    // Needs both updateModelId and updatedName.
    void rename();
};
