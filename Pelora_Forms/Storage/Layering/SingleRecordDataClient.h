#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"

#include <memory>
#include <optional>

// The shape shared by the data clients of one keyed record (a stamp, the
// letterhead, the e-mail and the PDF settings): a single-record passSubject,
// the writeModel that write() saves, and a delete that changes nothing (these
// records are never removed through their own client).
template <class LocalStoreType, class Record> class SingleRecordDataClient : public DataClientProtocol<LocalStoreType> {
public:
    std::shared_ptr<RecordSubject> passSubject;
    std::optional<Record> writeModel;

    void setUp() override
    {
        this->localStore = std::make_shared<LocalStoreType>();
        passSubject = std::make_shared<RecordSubject>();
    }
    void write() override
    {
        if (writeModel && this->localStore)
            this->keepError(m_saveOperation, this->localStore->save(*writeModel));
    }
    // `delete` in the pattern; a keyword here.
    virtual void remove() {}

protected:
    explicit SingleRecordDataClient(const char *saveOperation) : m_saveOperation(saveOperation) {}

    // Sends the record found, or "no value", when there is a subject.
    void publish(const std::optional<Record> &found)
    {
        if (passSubject)
            passSubject->send(CodableRecord::single(found));
    }

private:
    const char *m_saveOperation;
};
