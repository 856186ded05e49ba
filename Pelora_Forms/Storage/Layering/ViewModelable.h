#pragma once

// What a screen may ask of its view model without knowing its class: screens
// call executeRead() through this after setting the view model up.
class ViewModelable {
public:
    virtual ~ViewModelable() = default;
    // Creates the interactor, sets it up, then subscribes to it (addObserver).
    virtual void execute() = 0;
    virtual void executeRead() = 0;
    virtual void executeWrite() = 0;
    // Subscribes to the interactor's passSubject; empty values are dropped.
    virtual void addObserver() = 0;
};
