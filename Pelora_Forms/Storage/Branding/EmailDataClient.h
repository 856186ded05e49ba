#pragma once

#include "EmailLocalStore.h"
#include "SingleRecordDataClient.h"

// The e-mail defaults for their screen: read publishes the "Id" record, or
// "no value"; write saves writeModel.
class EmailDataClient : public SingleRecordDataClient<EmailLocalStore, Email> {
public:
    EmailDataClient();

    // Handed to the store, which reads "Id" whatever it is.
    std::optional<QString> emailToFetch;
    // Set before remove(), which changes nothing: the defaults are never removed.
    std::optional<QString> emailToDelete;

    void read() override;
};
