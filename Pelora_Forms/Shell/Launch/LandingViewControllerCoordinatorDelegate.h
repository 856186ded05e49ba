#pragma once

// Told when the user leaves the landing screen with "Continue".
class LandingViewControllerCoordinatorDelegate {
public:
    virtual ~LandingViewControllerCoordinatorDelegate() = default;
    virtual void landingFinished() = 0;
};
