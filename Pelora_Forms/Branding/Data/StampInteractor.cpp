/*
 * Copies keys onto the data client before its read or remove, and looks names up in the client's
 * local store directly.
 */
#include "StampInteractor.h"

void StampInteractor::executeRead()
{
    if (!dataClient)
        return;
    dataClient->stampToFetch = stampToFetch;
    dataClient->read();
}

void StampInteractor::executeDelete()
{
    if (!dataClient)
        return;
    dataClient->stampNameToDelete = stampNameToDelete;
    dataClient->remove();
}

bool StampInteractor::stampExists(const QString &name) const
{
    // False when there is no data client or no store, so no clash is reported.
    return dataClient && dataClient->localStore && dataClient->localStore->fetch(name).has_value();
}
