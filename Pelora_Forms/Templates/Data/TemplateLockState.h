#pragma once

// The edit lock of the template list: while locked, templates cannot be
// opened. Never stored itself: it is read from the setting "TemplateLock"
// each time (true: locked; false or none: unlocked).
enum class TemplateLockState {
    locked,
    unlocked,
};

// The state the setting holds now.
TemplateLockState currentTemplateLockState();
