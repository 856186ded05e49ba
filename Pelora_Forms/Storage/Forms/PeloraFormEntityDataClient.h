#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "PeloraFormEntityLocalStore.h"
#include "PeloraFormTemplate.h"

// The form screen's client for saved forms: publishes the one form formId names.
class PeloraFormEntityDataClient : public DataClientProtocol<PeloraFormEntityLocalStore> {
public:
    std::shared_ptr<RecordSubject> passSubject;
    std::optional<QString> formId;
    std::optional<PeloraFormEntity> writeModel; // the write is empty
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;
    std::optional<PeloraFormTemplate> readModel;

    void setUp() override;
    // Nothing at all without formId; otherwise the form, or "no value" when it
    // is not stored (or there is no store or database).
    void read() override;
    void write() override {}
};
