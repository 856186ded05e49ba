#pragma once

#include "SingleRecordDataClient.h"
#include "StampLocalStore.h"

// One stamp for the stamp editor: read publishes the stamp named
// stampToFetch, or "no value"; write saves writeModel.
class StampDataClient : public SingleRecordDataClient<StampLocalStore, Stamp> {
public:
    StampDataClient();

    std::optional<QString> stampToFetch;
    // Set before remove(), which changes nothing: stamps go through the stamp list.
    std::optional<QString> stampNameToDelete;

    void read() override;
};
