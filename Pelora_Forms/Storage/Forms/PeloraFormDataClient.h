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
    // The save time a new form's id carries ("ddMMMyyyy_HHmmss"); now when unset.
    std::optional<QString> newFormTimestamp;

    void setUp() override;
    // Sends the template rows (an empty list when there are none), or "no value"
    // without a store or database.
    void read() override;
    // Saves writeModel in one transaction. A form without an id is a new form:
    // its id is picked inside the write (PeloraFormLocalStore::saveNew) and
    // writeModel then holds what was stored, id and row keys included. The
    // outcome is in lastError().
    void write() override;
    // `delete` of the pattern (a keyword here): the form deleteModelId with its rows.
    void remove();
};
