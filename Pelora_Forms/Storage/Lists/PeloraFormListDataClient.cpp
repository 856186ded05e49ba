#include "PeloraFormListDataClient.h"

void PeloraFormListDataClient::setUp()
{
    localStore = std::make_shared<PeloraFormListLocalStore>();
    passSubject = std::make_shared<RecordListSubject>();
}

void PeloraFormListDataClient::read()
{
    const auto forms = localStore ? localStore->allForms() : std::nullopt;
    if (passSubject)
        passSubject->send(forms ? std::optional(CodableRecord::list(*forms)) : std::nullopt);
}

void PeloraFormListDataClient::delete_()
{
    if (deleteModelId && localStore)
        keepError("Deleting the form", localStore->delete_(*deleteModelId));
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
