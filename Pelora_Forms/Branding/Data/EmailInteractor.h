#pragma once

#include "Email.h"
#include "EmailDataClient.h"
#include "SingleRecordInteractor.h"

#include <QString>

#include <optional>

// The e-mail defaults screen's interactor: hands its keys and writeModel to
// the data client and forwards the record a read finds.
class EmailInteractor : public SingleRecordInteractor<EmailDataClient, Email> {
public:
    // The read key; the store reads "Id" whatever it is.
    std::optional<QString> emailToFetch;
    std::optional<QString> emailToDelete;

    void executeRead() override;
    // `delete` in the pattern: the data client removes nothing.
    void executeDelete();
};
