#pragma once

namespace Tavrix {

// What the data source knows of its list screen: nothing it calls.
class ListDataSource {
public:
    virtual ~ListDataSource() = default;
};

} // namespace Tavrix
