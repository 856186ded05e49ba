#pragma once

// The launch rule: the landing screen until the first launch is recorded.
// Made fresh for one launch decision.
class LaunchScreenUseCase {
public:
    // True while "launcedOnce" is absent or false.
    bool shouldShowLanding() const;
    // Records the first launch (only while "launcedOnce" is absent).
    void markLaunched();
};
