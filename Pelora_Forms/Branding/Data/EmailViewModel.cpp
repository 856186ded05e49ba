/*
 * Moves the e-mail defaults between four published text subjects and an Email record. fetch and
 * remove hand their keys to the interactor, apply sends a read record's fields, and record
 * collects the current texts.
 */
#include "EmailViewModel.h"

#include "Constants.h"

EmailViewModel::EmailViewModel()
    : subject(Constants::emptyString()), emailTo(Constants::emptyString()), emailCC(Constants::emptyString()),
      emailBody(Constants::emptyString())
{
}

void EmailViewModel::fetch()
{
    if (!interactor)
        return;
    interactor->emailToFetch = emailToFetch;
    interactor->executeRead();
}

void EmailViewModel::remove()
{
    if (!interactor)
        return;
    interactor->emailToDelete = emailToDelete;
    interactor->executeDelete();
}

// A field absent from the stored record clears what the screen shows instead of keeping it.
void EmailViewModel::apply(const Email &record)
{
    const QString empty = Constants::emptyString();
    subject.send(record.subject.value_or(empty));
    emailTo.send(record.emailTo.value_or(empty));
    emailCC.send(record.emailCC.value_or(empty));
    emailBody.send(record.emailBody.value_or(empty));
}

Email EmailViewModel::record() const
{
    Email record;
    record.subject = subject.value();
    record.emailTo = emailTo.value();
    record.emailCC = emailCC.value();
    record.emailBody = emailBody.value();
    return record;
}
