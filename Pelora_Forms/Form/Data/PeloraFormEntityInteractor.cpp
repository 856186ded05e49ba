/*
 * Connects a saved-form read to the data client. setUp makes the subject and the client, sets the
 * client up, and forwards the client's published record onto this interactor's subject. Each
 * execute call copies its request field into the client before calling it.
 */
#include "PeloraFormEntityInteractor.h"

void PeloraFormEntityInteractor::setUp()
{
    passSubject = std::make_shared<RecordSubject>();
    dataClient = std::make_shared<PeloraFormEntityDataClient>();
    dataClient->setUp();
    addObserver();
}

void PeloraFormEntityInteractor::executeRead()
{
    if (!dataClient)
        return;
    dataClient->formId = formId;
    dataClient->read();
}

void PeloraFormEntityInteractor::executeWriteReordered()
{
    if (!dataClient)
        return;
    dataClient->writeReorderedModel = writeReorderedModel;
    dataClient->writeReordered();
}

void PeloraFormEntityInteractor::executeWrite()
{
    if (!dataClient)
        return;
    dataClient->writeModel = writeModel;
    dataClient->write();
}

void PeloraFormEntityInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr,
                  &PeloraFormEntityInteractor::passSubject);
}
