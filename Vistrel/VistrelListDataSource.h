#pragma once

namespace Vistrel {

// The screen as seen by its data source; nothing is asked of it.
class ListDataSource {
public:
    virtual ~ListDataSource() = default;
};

} // namespace Vistrel
