#pragma once

namespace Tavrix {

// What a drop over the table would do, as the drop delegate proposes it
// while the drag moves.
struct DropProposal {
    enum class Operation { Cancel, Forbidden, Copy, Move };
    enum class Intent { Unspecified, InsertAtDestinationIndexPath };

    Operation operation = Operation::Cancel;
    Intent intent = Intent::Unspecified;
};

} // namespace Tavrix
