/*
 * Bridges the forms list to PeloraFormListLocalStore. setUp makes the store and the subject, and
 * read publishes every form as a record list. remove, copy and rename act on the id and name
 * fields set beforehand, and each one passes its result to keepError.
 */
#include "PeloraFormListDataClient.h"

void PeloraFormListDataClient::setUp()
{
    localStore = std::make_shared<PeloraFormListLocalStore>();
    passSubject = std::make_shared<RecordListSubject>();
}

void PeloraFormListDataClient::read()
{
    // Without a store the value sent is built from none, the same as when the store finds nothing.
    const auto forms = localStore ? localStore->allForms() : std::nullopt;
    if (passSubject)
        passSubject->send(CodableRecord::list(forms));
}

void PeloraFormListDataClient::remove()
{
    // With no id set, or before setUp, nothing runs and lastError keeps its earlier value.
    if (deleteModelId && localStore)
        keepError("Deleting the form", localStore->remove(*deleteModelId));
}

void PeloraFormListDataClient::copy()
{
    if (formIdToCopy && localStore)
        keepError("Copying the form", localStore->copy(*formIdToCopy));
}

void PeloraFormListDataClient::rename()
{
    if (updateModelId && updatedName && localStore)
        keepError("Renaming the form", localStore->rename(*updateModelId, *updatedName));
}
