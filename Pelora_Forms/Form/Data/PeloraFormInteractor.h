#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "InteractorProtocol.h"
#include "PeloraFormDataClient.h"

#include <memory>
#include <optional>

// The form screen's interactor for template rows, saving and deleting: copies
// its request fields into PeloraFormDataClient, calls it, and forwards what the
// client publishes (never "no value") on its own passSubject. Every operation
// does nothing before setUp().
class PeloraFormInteractor : public InteractorProtocol<PeloraFormDataClient> {
public:
    std::optional<Cancellable> cancellable;
    std::optional<QString> formId; // copied before a read, which does not use it
    std::shared_ptr<RecordListSubject> passSubject;
    // The form to store; after executeWrite() the form as stored (a new form's
    // id and row keys included), which the screen reads for the form's name.
    std::optional<PeloraFormEntity> writeModel;
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;
    std::optional<PeloraFormTemplate> readModel; // not used
    std::optional<QString> deleteModelId;
    // The save time a new form's id carries; now when unset.
    std::optional<QString> newFormTimestamp;

    // A new passSubject holding no value, a new data client set up, then addObserver().
    void setUp() override;
    // Publishes every stored template row, as one list (empty when there are none).
    void executeRead() override;
    // Reaches an empty operation of the data client.
    void executeWriteReordered();
    // Stores writeModel in one transaction; publishes nothing.
    void executeWrite() override;
    void addObserver() override;
    // Deletes the form deleteModelId with its rows and their copies; publishes nothing.
    void executeDelete();

    // Why the last write or delete failed, or none when it succeeded (or none ran).
    std::optional<DatabaseError> lastError() const;
};
