#pragma once

#include "PlaceholderTabCoordinator.h"
#include "Tab1ViewController1.h"
#include "Tab1ViewController2.h"

// The coordinator of the build-forms tab.
class TabTwoCoordinator : public PlaceholderTabCoordinator<Tab1ViewController1, Tab1ViewController2> {
public:
    void start() override;
};
