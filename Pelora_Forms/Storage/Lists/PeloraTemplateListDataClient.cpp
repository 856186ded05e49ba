#include "PeloraTemplateListDataClient.h"

void PeloraTemplateListDataClient::setUp()
{
    localStore = std::make_shared<PeloraTemplateListLocalStore>();
    passSubject = std::make_shared<RecordListSubject>();
}

void PeloraTemplateListDataClient::read()
{
    const auto templates = localStore ? localStore->templates() : std::nullopt;
    if (passSubject)
        passSubject->send(templates ? std::optional(CodableRecord::list(*templates)) : std::nullopt);
}

void PeloraTemplateListDataClient::delete_()
{
    if (deleteModelId && localStore)
        keepError("Deleting the template", localStore->deleteTemplate(*deleteModelId));
}
