#pragma once

#include <QString>

#include <functional>

// One choice of an alert or action sheet.
struct AlertAction {
    enum class Style { Default, Cancel, Destructive };
    QString title;
    Style style = Style::Default;
    std::function<void()> handler;
};
