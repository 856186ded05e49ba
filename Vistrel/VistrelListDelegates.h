#pragma once

#include "VistrelIndexPath.h"

namespace Vistrel {

// How the table delegate tells its screen that a row was tapped.
class ListDelegates {
public:
    virtual ~ListDelegates() = default;
    virtual void didSelectRow(const IndexPath &indexPath) = 0;
};

} // namespace Vistrel
