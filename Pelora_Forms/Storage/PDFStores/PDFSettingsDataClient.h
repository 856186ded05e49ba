#pragma once

#include "PDFSettingsLocalStore.h"
#include "PeloraFormTemplate.h"
#include "SingleRecordDataClient.h"

#include <QList>

// The PDF settings for the settings menu: read publishes the stored record,
// or "no value"; write saves writeModel. Delete and the reordered write change
// nothing.
class PDFSettingsDataClient : public SingleRecordDataClient<PDFSettingsLocalStore, PDFSettings> {
public:
    PDFSettingsDataClient();

    // Set by the interactor before remove() and writeReordered(); not otherwise used.
    std::optional<PeloraFormTemplate> deleteModel;
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;

    void read() override;
};
