#pragma once

namespace Tavrix {

// What the drag delegate knows of its list screen: nothing it calls.
class DragDelegates {
public:
    virtual ~DragDelegates() = default;
};

} // namespace Tavrix
