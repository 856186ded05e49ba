/*
 * Wires the PDF settings screen to its data client: setUp makes a fresh passSubject and the
 * client, then subscribes so that whatever the client publishes reaches passSubject. Reads and
 * writes pass straight through to the client.
 */
#include "PDFSettingsInteractor.h"

void PDFSettingsInteractor::setUp()
{
    passSubject = std::make_shared<RecordSubject>();
    dataClient = std::make_shared<PDFSettingsDataClient>();
    dataClient->setUp();
    addObserver();
}

void PDFSettingsInteractor::executeRead()
{
    if (dataClient)
        dataClient->read();
}

void PDFSettingsInteractor::executeWrite()
{
    if (!dataClient)
        return;
    // The client writes its own writeModel, so the interactor's copy must be handed down before
    // write is called.
    dataClient->writeModel = writeModel;
    dataClient->write();
}

void PDFSettingsInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr, &PDFSettingsInteractor::passSubject);
}

std::optional<DatabaseError> PDFSettingsInteractor::lastError() const
{
    return dataClient ? dataClient->lastError() : std::nullopt;
}
