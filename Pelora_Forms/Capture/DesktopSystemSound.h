#pragma once

#include "SystemSound.h"

#include <memory>

class QSoundEffect;

// The sounds through the desktop's audio output; silent without one.
class DesktopSystemSound : public SystemSound {
public:
    DesktopSystemSound();
    ~DesktopSystemSound() override;

    void playCodeRead() override;

private:
    std::unique_ptr<QSoundEffect> m_codeRead;
};
