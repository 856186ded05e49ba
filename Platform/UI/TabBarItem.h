#pragma once

#include <QIcon>
#include <QMargins>
#include <QString>

// What a tab shows in the bottom tab bar. Images are drawn as given (already
// tinted), so unselected and selected looks are the app's choice.
struct TabBarItem {
    QString title;
    QIcon image;
    QIcon selectedImage;
    QMargins imageInsets;
};
