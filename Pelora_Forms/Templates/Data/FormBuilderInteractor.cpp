/*
 * Copies each request field into the data client and runs the matching client call. Reads publish
 * through the client's subjects, which addObserver forwards into this interactor's own subjects.
 * Writes, reorders and deletes go through change, which records lastError. setUp must run first:
 * before it dataClient is null, so reads do nothing and every change reports noDatabase.
 */
#include "FormBuilderInteractor.h"

void FormBuilderInteractor::setUp()
{
    passSubject = std::make_shared<RecordListSubject>();
    passSubjectForTemplate = std::make_shared<RecordSubject>();
    dataClient = std::make_shared<FormBuilderDataClient>();
    dataClient->setUp();
    // The observers forward the client's subjects, so they are made only after the client and this
    // interactor's own subjects exist.
    addObserver();
}

void FormBuilderInteractor::executeRead()
{
    if (dataClient)
        dataClient->read();
}

void FormBuilderInteractor::executeReadTemplate()
{
    if (!dataClient)
        return;
    dataClient->templateId = templateId;
    dataClient->readTemplate();
}

template <class Operation> void FormBuilderInteractor::change(bool requested, Operation operation)
{
    if (!dataClient) {
        m_lastError = DatabaseError::noDatabase();
        return;
    }
    operation(*dataClient);
    // The client keeps the outcome only of what it ran; nothing asked, nothing failed.
    m_lastError = requested ? dataClient->lastError() : std::nullopt;
}

void FormBuilderInteractor::executeWriteReordered()
{
    change(writeReorderedModel.has_value(), [this](FormBuilderDataClient &client) {
        client.writeReorderedModel = writeReorderedModel;
        client.writeReordered();
    });
}

void FormBuilderInteractor::executeWrite()
{
    change(writeModel.has_value(), [this](FormBuilderDataClient &client) {
        client.writeModel = writeModel;
        client.write();
    });
}

void FormBuilderInteractor::executeDelete()
{
    change(deleteModel.has_value(), [this](FormBuilderDataClient &client) {
        client.deleteModel = deleteModel;
        client.remove();
    });
}

void FormBuilderInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr, &FormBuilderInteractor::passSubject);
    forwardValues(cancellableForTemplete, dataClient ? dataClient->passSubjectForTemplate : nullptr,
                  &FormBuilderInteractor::passSubjectForTemplate);
}
