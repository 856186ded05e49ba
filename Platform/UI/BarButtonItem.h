#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// One button of a navigation bar. A title, an icon, or both.
struct BarButtonItem {
    QString title;
    QIcon icon;
    std::function<void()> action;
    // What an icon-only button does, for screen readers and as its tooltip
    // ("Lock", "Add"); a title says it already.
    QString accessibilityLabel;
    QString objectName; // for tests; defaults to "barButton:" + title
    bool enabled = true;
    // The screen's Cancel or Close: Esc presses it on a presented screen.
    bool cancels = false;
};
