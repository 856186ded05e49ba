#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "FormBuilderLocalStore.h"

// The builder screens' client: publishes the template rows (passSubject) and
// one row for editing (passSubjectForTemplate); saves, deletes and reorders
// rows, publishing nothing. A refused save (lastError(): duplicateTitle,
// invalidName, saveError) leaves everything stored as it was.
class FormBuilderDataClient : public DataClientProtocol<FormBuilderLocalStore> {
public:
    std::shared_ptr<RecordListSubject> passSubject;
    std::shared_ptr<RecordSubject> passSubjectForTemplate;
    std::optional<QString> templateId;
    std::optional<PeloraFormTemplate> deleteModel;
    std::optional<PeloraFormTemplate> writeModel;
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;
    std::optional<PeloraFormTemplate> readModel;

    void setUp() override;
    // Every template row of every template, in insertion order.
    void read() override;
    // Nothing without templateId; otherwise the row, or "no value".
    void readTemplate();
    // `delete` of the pattern (a keyword here): the row deleteModel.
    void remove();
    void writeReordered() override;
    void write() override;
};
