#pragma once

#include "SingleRecordInteractor.h"
#include "Stamp.h"
#include "StampDataClient.h"

#include <QString>

#include <optional>

// The stamp editor's interactor: hands its keys and writeModel to the data
// client and forwards the stamp a read finds.
class StampInteractor : public SingleRecordInteractor<StampDataClient, Stamp> {
public:
    std::optional<QString> stampToFetch;
    std::optional<QString> stampNameToDelete;

    void executeRead() override;
    // Whether a stamp is stored under the name; reads without publishing.
    bool stampExists(const QString &name) const;
    // `delete` in the pattern: the data client removes nothing (stamps go
    // through the stamp list).
    void executeDelete();
};
