#pragma once

#include "VistrelIndexPath.h"

class QWidget;

namespace Vistrel {

class PagedTableView;

// What a PagedTableView tells about taps, display and scrolling, and the
// row heights it asks for. Every call is on the main thread.
class PagedTableViewDelegate {
public:
    virtual ~PagedTableViewDelegate() = default;

    virtual void didSelectRow(PagedTableView *, const IndexPath &) {}
    // The row's height in pixels; 0 or less leaves the table's own height.
    virtual int heightForRow(PagedTableView *, const IndexPath &) { return 0; }
    // A cell is about to come into view / has left it.
    virtual void willDisplay(PagedTableView *, QWidget * /*cell*/, const IndexPath &) {}
    virtual void didEndDisplaying(PagedTableView *, QWidget * /*cell*/, const IndexPath &) {}
    // The finger (mouse button) was lifted after a drag; willDecelerate when
    // the drag still had momentum, and the table glides on to the next page.
    virtual void didEndDragging(PagedTableView *, bool /*willDecelerate*/) {}
    // A glide (after a flick, a wheel turn or a paging key) came to rest.
    virtual void didEndDecelerating(PagedTableView *) {}
};

} // namespace Vistrel
