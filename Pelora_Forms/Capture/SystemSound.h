#pragma once

#include <memory>

// The short sounds the app makes (a phone's system sounds and vibration).
// The app reaches the one in use through shared(); tests install a
// recording fake with setShared() (null goes back to the desktop's).
class SystemSound {
public:
    virtual ~SystemSound();

    // A code was read: a short beep.
    virtual void playCodeRead() = 0;

    static SystemSound &shared();
    static void setShared(std::shared_ptr<SystemSound> sound);
};
