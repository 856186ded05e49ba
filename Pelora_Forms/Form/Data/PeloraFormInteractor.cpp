/*
 * Passes the form screen's requests to PeloraFormDataClient: each execute call copies its fields
 * onto the client and runs one operation, and setUp links the client's publisher to this
 * interactor's.
 */
#include "PeloraFormInteractor.h"

void PeloraFormInteractor::setUp()
{
    passSubject = std::make_shared<RecordListSubject>();
    dataClient = std::make_shared<PeloraFormDataClient>();
    dataClient->setUp();
    addObserver();
}

void PeloraFormInteractor::executeRead()
{
    if (!dataClient)
        return;
    dataClient->formId = formId;
    dataClient->read();
}

void PeloraFormInteractor::executeWriteReordered()
{
    if (!dataClient)
        return;
    dataClient->writeReorderedModel = writeReorderedModel;
    dataClient->writeReordered();
}

void PeloraFormInteractor::executeWrite()
{
    if (!dataClient)
        return;
    dataClient->writeModel = writeModel;
    dataClient->newFormTimestamp = newFormTimestamp;
    dataClient->write();
    // Only a successful write replaces writeModel; after a failure it keeps the form as requested.
    if (!dataClient->lastError())
        writeModel = dataClient->writeModel;
}

void PeloraFormInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr, &PeloraFormInteractor::passSubject);
}

void PeloraFormInteractor::executeDelete()
{
    if (!dataClient)
        return;
    dataClient->deleteModelId = deleteModelId;
    dataClient->remove();
}

std::optional<DatabaseError> PeloraFormInteractor::lastError() const
{
    return dataClient ? dataClient->lastError() : std::nullopt;
}
