#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "DatabaseError.h"
#include "InteractorProtocol.h"

#include <memory>
#include <optional>

// The shape shared by the interactors of one keyed record (a stamp, the
// letterhead, the e-mail defaults): a single-record passSubject that forwards
// every record the data client reads, and the writeModel executeWrite hands
// down. Each interactor adds its own read and delete keys.
template <class DataClientType, class Record> class SingleRecordInteractor : public InteractorProtocol<DataClientType> {
public:
    std::optional<Cancellable> cancellable;
    std::shared_ptr<RecordSubject> passSubject;
    std::optional<Record> writeModel;

    void setUp() override
    {
        passSubject = std::make_shared<RecordSubject>();
        this->dataClient = std::make_shared<DataClientType>();
        this->dataClient->setUp();
        addObserver();
    }
    void executeWrite() override
    {
        if (!this->dataClient)
            return;
        this->dataClient->writeModel = writeModel;
        this->dataClient->write();
    }
    void addObserver() override
    {
        this->forwardValues(cancellable, this->dataClient ? this->dataClient->passSubject : nullptr,
                            &SingleRecordInteractor::passSubject);
    }
    // Why the last write did not store; none after one that did. Without a
    // data client nothing could be stored.
    std::optional<DatabaseError> lastError() const
    {
        return this->dataClient ? this->dataClient->lastError() : std::optional(DatabaseError::noDatabase());
    }
};
