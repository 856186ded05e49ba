/*
 * Publishes one saved form: setUp creates the store and subject, and read sends formId's form, or
 * nothing without formId.
 */
#include "PeloraFormEntityDataClient.h"

void PeloraFormEntityDataClient::setUp()
{
    localStore = std::make_shared<PeloraFormEntityLocalStore>();
    passSubject = std::make_shared<RecordSubject>();
}

void PeloraFormEntityDataClient::read()
{
    if (!formId)
        return;
    const auto form = localStore ? localStore->fetch(*formId) : std::nullopt;
    if (passSubject)
        passSubject->send(CodableRecord::single(form));
}
