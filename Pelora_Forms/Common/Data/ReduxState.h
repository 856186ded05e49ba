#pragma once

// What a Store holds. Any state type derives from it; the store never looks
// inside, only its reducer does.
class ReduxState {
public:
    virtual ~ReduxState() = default;

protected:
    ReduxState() = default;
    ReduxState(const ReduxState &) = default;
    ReduxState &operator=(const ReduxState &) = default;
};
