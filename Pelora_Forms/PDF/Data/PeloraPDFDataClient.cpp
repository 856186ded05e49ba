/*
 * Reads the PDF list through the local store and publishes it; templateName is copied into the
 * store on each read.
 */
#include "PeloraPDFDataClient.h"

void PeloraPDFDataClient::setUp()
{
    localStore = std::make_shared<PeloraPDFListLocalStore>();
    passSubject = std::make_shared<RecordListSubject>();
}

void PeloraPDFDataClient::read()
{
    if (!localStore)
        return;
    localStore->templateName = templateName;
    // Published even when empty, so listeners always hear a result.
    const QList<PDFListModel> files = localStore->read();
    if (passSubject)
        passSubject->send(CodableRecord::list(files));
}
