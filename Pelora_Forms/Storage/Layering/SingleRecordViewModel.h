#pragma once

#include "Cancellable.h"
#include "CodableRecord.h"
#include "DatabaseError.h"

#include <memory>
#include <optional>

// The shape shared by the view models of one keyed record (a stamp, the
// letterhead, the e-mail defaults) over a SingleRecordInteractor: setUp makes
// a new interactor at each showing and reads, a record read is applied to the
// fields, and save writes the record the fields make and says whether it was
// stored. Each view model adds its fields, its keys and the mapping.
template <class InteractorType, class Record> class SingleRecordViewModel {
public:
    SingleRecordViewModel() = default;
    virtual ~SingleRecordViewModel()
    {
        if (cancellable)
            cancellable->cancel();
    }
    SingleRecordViewModel(const SingleRecordViewModel &) = delete;
    SingleRecordViewModel &operator=(const SingleRecordViewModel &) = delete;

    std::optional<Cancellable> cancellable;
    std::shared_ptr<InteractorType> interactor;

    // A new interactor (the earlier one goes, with its subscriptions), set up
    // and subscribed, then fetch(): a record found is in the fields when it
    // returns; without one the fields keep what they hold.
    void setUp()
    {
        interactor = std::make_shared<InteractorType>();
        interactor->setUp();
        addObserver();
        fetch();
    }
    // Hands the read key to the interactor and reads.
    virtual void fetch() = 0;
    // Writes record(). Why nothing was stored, or none; without setUp nothing
    // can be stored.
    std::optional<DatabaseError> save()
    {
        if (!interactor)
            return DatabaseError::noDatabase();
        interactor->writeModel = record();
        interactor->executeWrite();
        return interactor->lastError();
    }
    // Applies every Record the interactor sends while this view model lives.
    void addObserver()
    {
        if (!interactor || !interactor->passSubject) {
            cancellable.reset();
            return;
        }
        std::weak_ptr<const char> alive = m_alive;
        cancellable = interactor->passSubject->sink([this, alive](const std::optional<CodableRecord> &value) {
            if (alive.expired() || !value)
                return;
            if (const Record *found = value->template as<Record>())
                apply(*found);
        });
    }

    // The fields of a record read.
    virtual void apply(const Record &record) = 0;
    // The record save() writes.
    virtual Record record() const = 0;

private:
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};
