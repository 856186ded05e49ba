#pragma once

#include "CoordinatorClient.h"

#include <QString>

#include <memory>
#include <optional>

class ViewController;

// What the stamp list asks of the settings tab.
class StampListCoordinatorDelegate {
public:
    virtual ~StampListCoordinatorDelegate() = default;

    // Open the stamp editor on the stored stamp of that name, on the asking
    // screen's navigation stack.
    virtual void editStamp(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen,
                           const std::optional<QString> &stampName) = 0;
    // Open the stamp editor for a new stamp.
    virtual void newStamp(const std::shared_ptr<CoordinatorClient> &coordinator, ViewController *screen) = 0;
    // The list was popped: its child coordinator can go.
    virtual void stampListClosed(const std::shared_ptr<CoordinatorClient> &coordinator) = 0;
};
