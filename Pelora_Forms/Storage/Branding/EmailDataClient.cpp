/*
 * Publishes the stored e-mail record, or no value without a store.
 */
#include "EmailDataClient.h"

EmailDataClient::EmailDataClient() : SingleRecordDataClient("Saving the e-mail settings") {}

void EmailDataClient::read()
{
    publish(localStore ? localStore->fetch(emailToFetch) : std::nullopt);
}
