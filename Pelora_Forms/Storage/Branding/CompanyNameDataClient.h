#pragma once

#include "CompanyNameLocalStore.h"
#include "SingleRecordDataClient.h"

// The company letterhead for its screen: read publishes the "Id" record, or
// "no value"; write saves writeModel.
class CompanyNameDataClient : public SingleRecordDataClient<CompanyNameLocalStore, CompanyName> {
public:
    CompanyNameDataClient();

    // Handed to the store, which reads "Id" whatever it is.
    std::optional<QString> stampToFetch;
    // Set before remove(), which changes nothing: the letterhead is never removed.
    std::optional<QString> stampNameToDelete;

    void read() override;
};
