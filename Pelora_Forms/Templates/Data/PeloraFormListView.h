#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the forms list's view model asks of its screen. A QObject, so the
// view model can watch it: it goes with the screen.
class PeloraFormListView : public QObject {
public:
    using QObject::QObject;

    // The template whose forms are listed; none lists the forms of every template.
    virtual std::optional<QString> templateName() const = 0;
};
