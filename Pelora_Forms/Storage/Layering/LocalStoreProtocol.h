#pragma once

// Marks a local store: a class without state whose operations take the
// database as their last argument, defaulting to the shared one evaluated at
// each call:
//
//   std::optional<QList<Stamp>> allStamps(std::shared_ptr<ObjectDatabase> database
//                                         = RealmDBHandler::shared().database());
//
// With a null database a read returns none, and a write changes nothing and
// returns DatabaseError::noDatabase: a save that did not happen is never
// reported as done.
class LocalStoreProtocol {
protected:
    LocalStoreProtocol() = default;
    ~LocalStoreProtocol() = default;
};
