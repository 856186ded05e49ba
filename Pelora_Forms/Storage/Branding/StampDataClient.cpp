/*
 * Publishes the stamp named stampToFetch, or no value without a store.
 */
#include "StampDataClient.h"

StampDataClient::StampDataClient() : SingleRecordDataClient("Saving the stamp") {}

void StampDataClient::read()
{
    publish(localStore ? localStore->fetch(stampToFetch) : std::nullopt);
}
