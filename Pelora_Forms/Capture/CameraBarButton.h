#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A flat white text button of the camera screens' black bars ("Cancel",
// "Take Photo", "Save").
QPushButton *makeCameraBarButton(const QString &title, const QString &objectName, QWidget *parent);
