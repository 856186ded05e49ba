#include "PeloraFormDataClient.h"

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
    if (writeModel && localStore)
        keepError("Saving the form", localStore->save(*writeModel));
}

void PeloraFormDataClient::remove()
{
    if (deleteModelId && localStore)
        keepError("Deleting the form", localStore->remove(*deleteModelId));
}
