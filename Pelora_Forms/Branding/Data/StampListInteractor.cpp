/*
 * setUp builds its own list data client and subject, then relays each list the client publishes
 * onto that subject.
 */
#include "StampListInteractor.h"

void StampListInteractor::setUp()
{
    // The subject must exist before addObserver, which forwards into it.
    passSubject = std::make_shared<RecordListSubject>();
    dataClient = std::make_shared<StampListDataClient>();
    dataClient->setUp();
    addObserver();
}

void StampListInteractor::executeRead()
{
    if (dataClient)
        dataClient->read();
}

std::optional<DatabaseError> StampListInteractor::executeDelete()
{
    // With no client it reports noDatabase rather than none, so a skipped delete is never read as
    // success.
    if (!dataClient)
        return DatabaseError::noDatabase();
    dataClient->stampNameToDelete = stampNameToDelete;
    dataClient->remove();
    return dataClient->lastError();
}

void StampListInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr, &StampListInteractor::passSubject);
}
