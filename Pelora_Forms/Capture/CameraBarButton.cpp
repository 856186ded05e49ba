#include "CameraBarButton.h"

#include <QPushButton>

QPushButton *makeCameraBarButton(const QString &title, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 17px; border: none; padding: 8px; }"
                                         "QPushButton:disabled { color: #777; }"));
    return button;
}
