#pragma once

#include "PlaceholderTabCoordinator.h"
#include "Tab2ViewController1.h"
#include "Tab2ViewController2.h"

// The coordinator of the settings tab.
class TabFourCoordinator : public PlaceholderTabCoordinator<Tab2ViewController1, Tab2ViewController2> {
public:
    void start() override;
};
