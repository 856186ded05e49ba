#pragma once

#include <functional>
#include <optional>

// The top safe-area inset of the app's window, in points. Layout constants
// ask it whether the screen has a notch; the UI layer installs the provider
// once it has a window (a desktop window reports 0). Until then, and after
// a reset, there is no window.
class SafeAreaInsets {
public:
    // Returns the window's top inset, or no value when there is no window.
    using TopInsetProvider = std::function<std::optional<double>()>;

    // No value while there is no window.
    static std::optional<double> windowTopInset();

    // An empty provider goes back to "no window".
    static void setTopInsetProvider(TopInsetProvider provider);
};
