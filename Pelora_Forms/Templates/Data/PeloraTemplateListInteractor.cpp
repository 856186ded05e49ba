/*
 * Passes the template list's read and delete requests to its data client and forwards what the
 * client publishes. setUp makes the subject, then the client, then subscribes. Without a client a
 * read does nothing and a delete reports no database.
 */
#include "PeloraTemplateListInteractor.h"

void PeloraTemplateListInteractor::setUp()
{
    passSubject = std::make_shared<RecordListSubject>();
    dataClient = std::make_shared<PeloraTemplateListDataClient>();
    dataClient->setUp();
    addObserver();
}

void PeloraTemplateListInteractor::executeRead()
{
    if (dataClient)
        dataClient->read();
}

std::optional<DatabaseError> PeloraTemplateListInteractor::executeDelete()
{
    if (!dataClient)
        return DatabaseError::noDatabase();
    if (!deleteModelId)
        return std::nullopt;
    dataClient->deleteModelId = deleteModelId;
    dataClient->remove();
    return dataClient->lastError();
}

void PeloraTemplateListInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr,
                  &PeloraTemplateListInteractor::passSubject);
}
