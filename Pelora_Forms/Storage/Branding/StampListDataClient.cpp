/*
 * setUp creates the store and subject. read publishes every stamp, while write and remove keep any
 * store error under a label instead of publishing it.
 */
#include "StampListDataClient.h"

void StampListDataClient::setUp()
{
    localStore = std::make_shared<StampListLocalStore>();
    passSubject = std::make_shared<RecordListSubject>();
}

void StampListDataClient::read()
{
    const std::optional<QList<Stamp>> stamps = localStore ? localStore->allStamps() : std::nullopt;
    // Without a subject the result is dropped.
    if (passSubject)
        passSubject->send(CodableRecord::list(stamps));
}

void StampListDataClient::write()
{
    // Does nothing without a stamp to save.
    if (writeModel && localStore)
        keepError("Saving the stamp", localStore->save(*writeModel));
}

void StampListDataClient::remove()
{
    if (localStore)
        keepError("Deleting the stamp", localStore->remove(stampNameToDelete));
}
