/*
 * Connects the template list to PeloraTemplateListLocalStore. read publishes one entry per
 * template row, and remove deletes the template named in deleteModelId and keeps its error.
 */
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
        passSubject->send(CodableRecord::list(templates));
}

void PeloraTemplateListDataClient::remove()
{
    // Without a name or a store, nothing runs and lastError stays as it was.
    if (deleteModelId && localStore)
        keepError("Deleting the template", localStore->deleteTemplate(*deleteModelId));
}
