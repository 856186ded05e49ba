#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "InteractorProtocol.h"
#include "PeloraPDFDataClient.h"

#include <QString>

#include <memory>
#include <optional>

// The interactor of the PDF list: copies the folder into its data client,
// has it read, and forwards what it publishes. A read has published before
// executeRead returns.
class PeloraPDFListInteractor : public InteractorProtocol<PeloraPDFDataClient> {
public:
    std::shared_ptr<RecordListSubject> passSubject;
    std::optional<QString> templateName;
    std::optional<Cancellable> cancellable;

    void setUp() override;
    void executeRead() override;
    void executeWrite() override {}
    void addObserver() override;
};
