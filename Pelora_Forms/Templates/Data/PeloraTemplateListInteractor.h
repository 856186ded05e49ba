#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "DatabaseError.h"
#include "InteractorProtocol.h"
#include "PeloraFormEntity.h"
#include "PeloraTemplateListDataClient.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The template list's interactor: copies its request fields into the data
// client, runs the matching operation and forwards what the client
// publishes (one Template per stored template row). A read has published
// before it returns.
class PeloraTemplateListInteractor : public InteractorProtocol<PeloraTemplateListDataClient> {
public:
    std::optional<Cancellable> cancellable;
    std::shared_ptr<RecordListSubject> passSubject;
    // Request: the name of the template to delete.
    std::optional<QString> deleteModelId;
    // Not used.
    std::optional<QList<PeloraFormEntity>> readModel;

    void setUp() override;
    void executeRead() override;
    void executeWrite() override {}
    // Removes every stored row of deleteModelId; nothing without one. The
    // store's failure, or none.
    std::optional<DatabaseError> executeDelete();
    void addObserver() override;
};
