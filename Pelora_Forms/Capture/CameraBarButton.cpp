/*
 * Makes the flat white text buttons of the camera bars. The transparent one-pixel border keeps
 * their size unchanged when focus turns it grey.
 */
#include "CameraBarButton.h"

#include <QPushButton>

QPushButton *makeCameraBarButton(const QString &title, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The keyboard's place shows as a thin frame.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-size: 17px; border: 1px solid transparent; padding: 7px; }"
                       "QPushButton:focus { border-color: #999; border-radius: 6px; }"
                       "QPushButton:disabled { color: #777; }"));
    return button;
}
