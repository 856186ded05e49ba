#pragma once

#include "DatabaseError.h"

#include <QDebug>

#include <memory>
#include <optional>

// A data client bound to its local store type. It owns the store and its
// passSubject (declared by each client: a list or a single-record subject).
//
// Store errors stop here, as the flow of the app wants (nothing is thrown to
// the layers above), but none is silent: each is reported with its reason and
// kept in lastError(), so a screen can still say that a save failed.
template <class LocalStoreType>
class DataClientProtocol {
public:
    using LocalStore = LocalStoreType;

    virtual ~DataClientProtocol() = default;

    std::shared_ptr<LocalStore> localStore;

    // A new local store in localStore, then a new passSubject holding no value.
    virtual void setUp() = 0;
    // Reads through the store with the shared database and sends the result on
    // passSubject ("no value" without a store or when the store found nothing).
    virtual void read() = 0;
    // Stores the new order of writeReorderedModel; only the builder's client has a body.
    virtual void writeReordered() {}
    // Saves writeModel through the store; publishes nothing.
    virtual void write() = 0;
    // Declared by the pattern; empty in every client.
    virtual void update() {}

    // The error of the last store operation that can fail; none after one that succeeded.
    const std::optional<DatabaseError> &lastError() const { return m_lastError; }

protected:
    // Call with the result of each store operation that can fail.
    void keepError(const char *operation, const std::optional<DatabaseError> &error)
    {
        m_lastError = error;
        if (error)
            qWarning().noquote() << operation << "failed:" << error->reason();
    }

private:
    std::optional<DatabaseError> m_lastError;
};
