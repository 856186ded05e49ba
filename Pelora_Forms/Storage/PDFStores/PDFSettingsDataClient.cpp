/*
 * Reads the stored PDF settings and publishes them, or publishes no value when there is no local
 * store.
 */
#include "PDFSettingsDataClient.h"

PDFSettingsDataClient::PDFSettingsDataClient() : SingleRecordDataClient("Saving the PDF settings") {}

void PDFSettingsDataClient::read()
{
    publish(localStore ? localStore->fetch() : std::nullopt);
}
