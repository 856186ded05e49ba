#pragma once

namespace Vistrel {

// Why a player view was paused. The list's cells pause with Hidden, whose
// raw value is 0.
enum class PauseReason : int {
    Hidden = 0,
};

} // namespace Vistrel
