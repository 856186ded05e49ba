/*
 * Copies each key onto the data client just before its read or remove; without a data client both
 * do nothing.
 */
#include "EmailInteractor.h"

void EmailInteractor::executeRead()
{
    if (!dataClient)
        return;
    dataClient->emailToFetch = emailToFetch;
    dataClient->read();
}

void EmailInteractor::executeDelete()
{
    if (!dataClient)
        return;
    dataClient->emailToDelete = emailToDelete;
    dataClient->remove();
}
