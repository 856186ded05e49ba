#pragma once

#include <QObject>
#include <QString>

// What the PDF list's view model asks of its screen. A QObject, so the view
// model can watch it: it goes with the screen.
class PDFListView : public QObject {
public:
    using QObject::QObject;

    // An alert with one "OK", shown 0.35 s from now.
    virtual void showAlertAfterDelay(const QString &title, const QString &message) = 0;
};
