#pragma once

#include "IndexPath.h"

namespace Tavrix {

// How the table delegate reports taps and row actions to the list screen.
class ListDelegates {
public:
    virtual ~ListDelegates() = default;

    virtual void didSelectRow(const IndexPath &indexPath) = 0;
    virtual void deleteRow(const IndexPath &indexPath) = 0;
    virtual void copyRow(const IndexPath &indexPath) = 0;
    virtual void editRow(const IndexPath &indexPath) = 0;
    virtual void setPasswordRow(const IndexPath &indexPath) = 0;
    virtual void syncRow(const IndexPath &indexPath) = 0;
    virtual void moreRow(const IndexPath &indexPath) = 0;
    virtual void emailRow(const IndexPath &indexPath) = 0;
};

} // namespace Tavrix
