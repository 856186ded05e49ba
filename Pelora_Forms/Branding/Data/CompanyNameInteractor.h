#pragma once

#include "CompanyName.h"
#include "CompanyNameDataClient.h"
#include "SingleRecordInteractor.h"

#include <QString>

#include <optional>

// The letterhead screen's interactor: hands its keys and writeModel to the
// data client and forwards the record a read finds (a read finds nothing
// sends nothing on).
class CompanyNameInteractor : public SingleRecordInteractor<CompanyNameDataClient, CompanyName> {
public:
    // The read key; the store reads "Id" whatever it is.
    std::optional<QString> stampToFetch;
    std::optional<QString> stampNameToDelete;

    void executeRead() override;
    // `delete` in the pattern: the data client removes nothing.
    void executeDelete();
};
