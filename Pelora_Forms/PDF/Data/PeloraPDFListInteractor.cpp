/*
 * Sets up the PDF list data client and forwards its lists to passSubject; each read copies
 * templateName down first.
 */
#include "PeloraPDFListInteractor.h"

void PeloraPDFListInteractor::setUp()
{
    passSubject = std::make_shared<RecordListSubject>();
    dataClient = std::make_shared<PeloraPDFDataClient>();
    dataClient->setUp();
    addObserver();
}

void PeloraPDFListInteractor::executeRead()
{
    if (!dataClient)
        return;
    // The folder is set here, so a change to templateName counts from the next read.
    dataClient->templateName = templateName;
    dataClient->read();
}

void PeloraPDFListInteractor::addObserver()
{
    forwardValues(cancellable, dataClient ? dataClient->passSubject : nullptr, &PeloraPDFListInteractor::passSubject);
}
