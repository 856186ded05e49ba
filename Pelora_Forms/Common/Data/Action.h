#pragma once

// What is dispatched to a Store. Any action type derives from it; only the
// store's reducer tells the kinds apart.
class Action {
public:
    virtual ~Action() = default;

protected:
    Action() = default;
    Action(const Action &) = default;
    Action &operator=(const Action &) = default;
};
