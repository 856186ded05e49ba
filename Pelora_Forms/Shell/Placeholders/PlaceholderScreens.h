#pragma once

#include <functional>

class QWidget;

// What the placeholder screens share.
class PlaceholderScreens {
public:
    // The "Push" button at (100, 100), 100 x 50, filled with the default tint.
    static void addPushButton(QWidget *screen, std::function<void()> action);
};
