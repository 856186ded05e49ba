#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "PeloraFormTemplate.h"
#include "PeloraTemplateListLocalStore.h"

// The template list's client: publishes one Template per template row, newest
// first, and deletes a whole template (publishing nothing).
class PeloraTemplateListDataClient : public DataClientProtocol<PeloraTemplateListLocalStore> {
public:
    std::shared_ptr<RecordListSubject> passSubject;
    std::optional<QString> deleteModelId; // the name of the template to delete
    std::optional<QList<PeloraFormTemplate>> readModel;

    void setUp() override;
    void read() override;
    void write() override {}
    // `delete` of the pattern (a keyword here): the template deleteModelId.
    void remove();
};
