/*
 * Passes the forms list's requests to a data client and forwards the records it publishes. setUp
 * must run first: it makes the subject, then the client, sets the client up and subscribes, so a
 * read publishes through passSubject. Without a client every call does nothing.
 */
#include "PeloraFormListInteractor.h"

void PeloraFormListInteractor::setUp()
{
    passSubject = std::make_shared<RecordListSubject>();
    dataClient = std::make_shared<PeloraFormListDataClient>();
    dataClient->setUp();
    addObserver();
}

void PeloraFormListInteractor::executeRead()
{
    if (dataClient)
        dataClient->read();
}

void PeloraFormListInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr, &PeloraFormListInteractor::passSubject);
}

void PeloraFormListInteractor::deleteForm()
{
    if (!dataClient)
        return;
    dataClient->deleteModelId = deleteModelId;
    dataClient->remove();
}

void PeloraFormListInteractor::copyForm()
{
    if (!dataClient)
        return;
    dataClient->formIdToCopy = formIdToCopy;
    dataClient->copy();
}

void PeloraFormListInteractor::renameForm()
{
    if (!dataClient)
        return;
    dataClient->updateModelId = updateModelId;
    dataClient->updatedName = updatedName;
    dataClient->rename();
}

std::optional<DatabaseError> PeloraFormListInteractor::lastError() const
{
    // Without a client nothing could have failed, so this reports none.
    return dataClient ? dataClient->lastError() : std::nullopt;
}
