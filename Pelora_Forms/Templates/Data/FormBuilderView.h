#pragma once

#include "PeloraRowTemplate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What the row builder's view model asks of its screen. A QObject, so the
// view model can watch it: it goes with the screen.
class FormBuilderView : public QObject {
public:
    using Rows = QList<std::shared_ptr<PeloraRowTemplate>>;

    using QObject::QObject;

    // The builder rows on screen ("Row Title", "Is Mandatory?", "Input Type").
    virtual Rows formModel() const = 0;
    virtual void setFormModel(Rows rows) = 0;
    virtual void setTemplateName(const std::optional<QString> &templateName) = 0;
    // The stored options of a choice row being edited.
    virtual void setArrOptions(const std::optional<QStringList> &arrOptions) = 0;
    // Rebuilds the form from formModel and arrOptions.
    virtual void makeBuilderForm() = 0;

    // "Template Incomplete": no title, no kind, or a choice kind without options.
    virtual void showIncompleteAlert() = 0;
    // Any other reason the row was not stored, told in words; the input stays.
    virtual void showRowNotSavedAlert(const QString &title, const QString &message) = 0;
};
