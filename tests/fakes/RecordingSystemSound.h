#pragma once

#include "SystemSound.h"

// Counts the sounds instead of playing them.
class RecordingSystemSound : public SystemSound {
public:
    void playCodeRead() override { ++codeReads; }

    int codeReads = 0;
};
