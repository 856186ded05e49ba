#pragma once

#include "MainCoordinateClient.h"

// The coordinator of the help-video tab: the help videos are its root.
class TabFiveCoordinator : public MainCoordinateClient {
public:
    void start() override;
};
