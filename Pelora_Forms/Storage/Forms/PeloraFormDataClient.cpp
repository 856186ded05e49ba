/*
 * Wires the form screen's data client to a PeloraFormLocalStore. setUp must run first, since read,
 * write and remove do nothing without the store it creates. write picks save or saveNew by whether
 * the form has an id, and each outcome is kept with keepError under a label.
 */
#include "PeloraFormDataClient.h"

#include "FormTimestamp.h"

void PeloraFormDataClient::setUp()
{
    localStore = std::make_shared<PeloraFormLocalStore>();
    passSubject = std::make_shared<RecordListSubject>();
}

void PeloraFormDataClient::read()
{
    const auto rows = localStore ? localStore->templateRows() : std::nullopt;
    if (passSubject)
        passSubject->send(CodableRecord::list(rows));
}

void PeloraFormDataClient::write()
{
    if (!writeModel || !localStore)
        return;
    if (writeModel->formId)
        keepError("Saving the form", localStore->save(*writeModel));
    else
        keepError("Saving the new form",
                  localStore->saveNew(*writeModel, newFormTimestamp.value_or(FormTimestamp::now())));
}

void PeloraFormDataClient::remove()
{
    if (deleteModelId && localStore)
        keepError("Deleting the form", localStore->remove(*deleteModelId));
}
