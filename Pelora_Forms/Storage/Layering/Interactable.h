#pragma once

// What a view model asks of its interactor.
class Interactable {
public:
    virtual ~Interactable() = default;
    // Copies the read request field into the data client, then calls its read().
    virtual void executeRead() = 0;
    // Copies writeModel into the data client, then calls its write().
    virtual void executeWrite() = 0;
    // Forwards every value of the data client's passSubject that is not
    // "no value" to the interactor's own passSubject.
    virtual void addObserver() = 0;
};
