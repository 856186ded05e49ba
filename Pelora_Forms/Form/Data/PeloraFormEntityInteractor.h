#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "InteractorProtocol.h"
#include "PeloraFormEntityDataClient.h"

#include <memory>
#include <optional>

// The form screen's interactor for reopening a saved form: copies formId into
// PeloraFormEntityDataClient, reads, and forwards the form it publishes; a
// form that is not stored forwards nothing. Its writes reach operations that
// store nothing. Every operation does nothing before setUp().
class PeloraFormEntityInteractor : public InteractorProtocol<PeloraFormEntityDataClient> {
public:
    std::optional<Cancellable> cancellable;
    std::optional<QString> formId;
    std::shared_ptr<RecordSubject> passSubject;
    std::optional<PeloraFormEntity> writeModel;
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;
    std::optional<PeloraFormTemplate> readModel; // not used

    void setUp() override;
    void executeRead() override;
    void executeWriteReordered();
    void executeWrite() override;
    void addObserver() override;
};
