#pragma once

#include <QRect>

class QWidget;

namespace Vistrel {

// The phone screen a list is laid out for: on the desktop, the window that
// shows it (the view itself while it is not inside one).
class MainScreen {
public:
    MainScreen() = delete;

    static QRect bounds(const QWidget *view);
};

} // namespace Vistrel
