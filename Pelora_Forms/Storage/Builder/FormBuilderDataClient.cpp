/*
 * setUp creates the store and both subjects. read and readTemplate publish rows. remove,
 * writeReordered and write act only when their model and the store are set, and keep any store
 * error under a label.
 */
#include "FormBuilderDataClient.h"

void FormBuilderDataClient::setUp()
{
    localStore = std::make_shared<FormBuilderLocalStore>();
    passSubject = std::make_shared<RecordListSubject>();
    passSubjectForTemplate = std::make_shared<RecordSubject>();
}

void FormBuilderDataClient::read()
{
    const auto rows = localStore ? localStore->fetchAll() : std::nullopt;
    if (passSubject)
        passSubject->send(CodableRecord::list(rows));
}

void FormBuilderDataClient::readTemplate()
{
    // Without an id nothing is sent, whereas an unknown id publishes no value.
    if (!templateId)
        return;
    const auto row = localStore ? localStore->fetch(*templateId) : std::nullopt;
    if (passSubjectForTemplate)
        passSubjectForTemplate->send(CodableRecord::single(row));
}

void FormBuilderDataClient::remove()
{
    if (deleteModel && localStore)
        keepError("Deleting the template row", localStore->remove(*deleteModel));
}

void FormBuilderDataClient::writeReordered()
{
    // Does nothing without a new order to store.
    if (writeReorderedModel && localStore)
        keepError("Reordering the template rows", localStore->writeReordered(*writeReorderedModel));
}

void FormBuilderDataClient::write()
{
    if (writeModel && localStore)
        keepError("Saving the template row", localStore->save(*writeModel));
}
