#pragma once

#include <QObject>
#include <QString>

// What the PDF settings' view model asks of the settings menu. A QObject, so
// the view model can watch it: it goes with the screen.
class PDFSettingsView : public QObject {
public:
    using QObject::QObject;

    // A save that did not store the settings, with the reason.
    virtual void showSaveError(const QString &reason) = 0;
};
