#pragma once

#include <QtGlobal>

namespace Tavrix {

// How far a row's data load has come, in units of a fixed total; the load of
// a row finishes before it returns, so a caller sees it complete.
struct LoadProgress {
    qint64 totalUnitCount = 0;
    qint64 completedUnitCount = 0;
};

} // namespace Tavrix
