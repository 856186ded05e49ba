/*
 * Publishes the stored letterhead, or no value when no store is set.
 */
#include "CompanyNameDataClient.h"

CompanyNameDataClient::CompanyNameDataClient() : SingleRecordDataClient("Saving the company letterhead") {}

void CompanyNameDataClient::read()
{
    publish(localStore ? localStore->fetch(stampToFetch) : std::nullopt);
}
