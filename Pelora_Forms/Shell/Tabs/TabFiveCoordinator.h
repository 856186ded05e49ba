#pragma once

#include "PlaceholderTabCoordinator.h"
#include "Tab1ViewController1.h"
#include "Tab1ViewController2.h"

// The coordinator of the help-video tab.
class TabFiveCoordinator : public PlaceholderTabCoordinator<Tab1ViewController1, Tab1ViewController2> {
public:
    void start() override;
};
