#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

namespace Tavrix {

// One trailing action of a row: shown as a button when the row is swiped and
// as an entry of the row's context menu.
struct ContextualAction {
    enum class Style { Normal, Destructive };

    // Runs when the action is chosen; the handler calls completion(true) when
    // it performed the action, which closes the row's actions.
    using Handler = std::function<void(const std::function<void(bool performed)> &completion)>;

    Style style = Style::Normal;
    QString title;
    QImage image; // drawn white, for the coloured button
    QColor backgroundColor;
    Handler handler;
};

} // namespace Tavrix
