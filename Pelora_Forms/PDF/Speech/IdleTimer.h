#pragma once

// Whether the desktop may blank the screen or lock it while nobody touches
// the app: disabled while something is being read aloud. The desktop is
// asked through the freedesktop screen-saver service on the session bus;
// without a session bus only the state is kept.
class IdleTimer {
public:
    IdleTimer() = delete;

    static void setDisabled(bool disabled);
    static bool isDisabled();
};
