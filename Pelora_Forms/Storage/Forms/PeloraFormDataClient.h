#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "PeloraFormLocalStore.h"

// The form screen's client for new forms: publishes the template rows a form is
// built from (every template's; the screen keeps its own), saves a filled form
// and deletes one. Saves and deletes publish nothing.
class PeloraFormDataClient : public DataClientProtocol<PeloraFormLocalStore> {
public:
    std::shared_ptr<RecordListSubject> passSubject;
    std::optional<QString> formId; // set by the interactor; the read doesn't use it
    std::optional<PeloraFormEntity> writeModel;
    std::optional<QList<PeloraFormTemplate>> writeReorderedModel;
    std::optional<PeloraFormTemplate> readModel;
    std::optional<QString> deleteModelId;

    void setUp() override;
    // Sends the template rows (an empty list when there are none), or "no value"
    // without a store or database.
    void read() override;
    void write() override;
    // `delete` of the pattern (a keyword here): the form deleteModelId with its rows.
    void remove();
};
