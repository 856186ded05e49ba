#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// The card both dashboard tiles are made of: a card in the app colour with a
// soft shadow, an icon at the top left, the title under it and the count at
// the bottom, all in white. The tile cells keep the parts as their outlets.
class DashboardTileLayout {
public:
    struct Parts {
        QWidget *containerView = nullptr;
        QLabel *lblCategory = nullptr;
        QLabel *lblCount = nullptr;
        QLabel *imgView = nullptr;
        QHBoxLayout *topRow = nullptr; // the icon's row; room on its right for a button
    };

    // Builds the tile's parts into cell (its content view), icon drawn from
    // the named image.
    static Parts build(QWidget *cell, const QString &iconName);

    static constexpr int iconSize = 30;
};
