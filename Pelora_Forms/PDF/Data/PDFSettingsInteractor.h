#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "InteractorProtocol.h"
#include "PDFSettingsDataClient.h"

#include <memory>
#include <optional>

// The interactor of the PDF settings: has its data client read the record
// and forwards it (a read that finds none forwards nothing), and stores
// writeModel through the client.
class PDFSettingsInteractor : public InteractorProtocol<PDFSettingsDataClient> {
public:
    std::shared_ptr<RecordSubject> passSubject;
    std::optional<PDFSettings> writeModel;
    std::optional<Cancellable> cancellable;

    void setUp() override;
    void executeRead() override;
    void executeWrite() override;
    void addObserver() override;

    // Why the last write failed; none after one that succeeded.
    std::optional<DatabaseError> lastError() const;
};
