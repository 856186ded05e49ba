#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "DatabaseError.h"
#include "FormBuilderDataClient.h"
#include "InteractorProtocol.h"
#include "PeloraFormTemplate.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The interactor over the template rows, shared by the row builder and the
// rows of one template: it copies each request field into its data client,
// runs the matching operation and forwards what the client publishes (all
// rows on passSubject, the row read for editing on passSubjectForTemplate).
// Everything runs on the caller's thread; a read has published before it
// returns.
class FormBuilderInteractor : public InteractorProtocol<FormBuilderDataClient> {
public:
    FormBuilderInteractor() = default;

    std::optional<Cancellable> cancellable;
    std::optional<Cancellable> cancellableForTemplete;
    std::shared_ptr<RecordListSubject> passSubject;
    std::shared_ptr<RecordSubject> passSubjectForTemplate;
    // Request fields.
    std::optional<QString> templateId;
    std::optional<PeloraFormTemplate> deleteModel;
    std::optional<PeloraFormTemplate> writeModel;
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;
    std::optional<PeloraFormTemplate> readModel;

    // New empty subjects, a new data client set up, then addObserver().
    void setUp() override;
    // Every template row, on passSubject.
    void executeRead() override;
    // The row keyed templateId, on passSubjectForTemplate (nothing when none is stored).
    void executeReadTemplate();
    void executeWriteReordered();
    void executeWrite() override;
    void executeDelete();
    void addObserver() override;

    // Why the last write, reorder or delete stored nothing: the store's
    // refusal (duplicateTitle, invalidName, saveError) or failure, or
    // noDatabase before setUp. None after one that worked.
    const std::optional<DatabaseError> &lastError() const { return m_lastError; }

private:
    // Runs one data-client change and keeps its outcome.
    template <class Operation> void change(bool requested, Operation operation);

    std::optional<DatabaseError> m_lastError;
};
