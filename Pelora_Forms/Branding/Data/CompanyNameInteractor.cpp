/*
 * Copies each key onto the data client just before its read or remove; without a data client both
 * calls do nothing.
 */
#include "CompanyNameInteractor.h"

void CompanyNameInteractor::executeRead()
{
    if (!dataClient)
        return;
    dataClient->stampToFetch = stampToFetch;
    dataClient->read();
}

void CompanyNameInteractor::executeDelete()
{
    if (!dataClient)
        return;
    dataClient->stampNameToDelete = stampNameToDelete;
    dataClient->remove();
}
