#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the template rows view model asks of its screen: the template whose
// rows it lists. A QObject, so the view model can watch it: it goes with the
// screen.
class FormTemplateView : public QObject {
public:
    using QObject::QObject;

    virtual std::optional<QString> templateName() const = 0;
};
