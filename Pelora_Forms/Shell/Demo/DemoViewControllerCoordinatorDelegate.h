#pragma once

// What the help-video screen could report to its tab: nothing so far.
class DemoViewControllerCoordinatorDelegate {
public:
    virtual ~DemoViewControllerCoordinatorDelegate() = default;
};
