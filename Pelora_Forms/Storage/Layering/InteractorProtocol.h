#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "Interactable.h"

#include <memory>
#include <optional>

// An interactor bound to its data client type. It owns the data client; the
// subscription on the data client's subject lives in the interactor's own
// `cancellable`, so it ends with the interactor.
template <class DataClientType>
class InteractorProtocol : public Interactable {
public:
    using DataClient = DataClientType;

    std::shared_ptr<DataClient> dataClient;

    // In this order: a new passSubject holding no value, a new data client in
    // dataClient, dataClient->setUp(), then addObserver().
    virtual void setUp() = 0;

protected:
    template <class Value>
    using Subject = CurrentValueSubject<std::optional<Value>>;

    // The forwarding of addObserver(): subscribes to `source` and hands each
    // value that is not "no value" to the subject in `target` (as it is at that
    // moment), unless this interactor is gone. The handle replaces, and so ends,
    // the one in `cancellable`; with no source, `cancellable` becomes empty.
    template <class Self, class Value>
    void forwardValues(std::optional<Cancellable> &cancellable, const std::shared_ptr<Subject<Value>> &source,
                       std::shared_ptr<Subject<Value>> Self::*target)
    {
        if (!source) {
            cancellable.reset();
            return;
        }
        std::weak_ptr<const char> alive = m_lifetime;
        Self *self = static_cast<Self *>(this);
        cancellable = source->sink([alive, self, target](const std::optional<Value> &value) {
            if (alive.expired() || !value)
                return;
            if (const std::shared_ptr<Subject<Value>> subject = self->*target)
                subject->send(value);
        });
    }

private:
    std::shared_ptr<const char> m_lifetime = std::make_shared<const char>('\0');
};
