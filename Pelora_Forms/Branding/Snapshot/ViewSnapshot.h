#pragma once

#include <QImage>
#include <QSize>

class QWidget;

// A view drawn into a picture of 350 x 180 points at the main screen's scale,
// as the letterhead and stamp editors store their blocks: the view is laid
// out in that area whatever its own size, content beyond it is cut off, and
// what the view leaves unpainted stays transparent. Main thread only.
class ViewSnapshot {
public:
    ViewSnapshot() = delete;

    static constexpr QSize size() { return QSize(350, 180); }

    // Resizes view to size() and draws it with its children, without any
    // window background. Never fails: a view that draws nothing gives a
    // transparent picture.
    static QImage snapshot(QWidget &view);
};
