#pragma once

#include "BarButtonItem.h"

#include <QList>
#include <QString>

// What a screen shows in its navigation controller's bar while it is on top.
struct NavigationItem {
    QString title; // empty: the screen's own title
    QList<BarButtonItem> leftItems;
    QList<BarButtonItem> rightItems;
    bool hidesBackButton = false;
    QString backButtonTitle; // shown by the screen pushed above this one; empty: "Back"
};
