#pragma once

#include <QString>

#include <optional>

// What the form view model asks of its screen: the template the form is
// filled from, which it reads when it loads rows and saves, and sets when it
// reopens a saved form. The form screen implements it; the view model holds
// the screen weakly (see PeloraFormViewModel).
class PeloraFormViewInterface {
public:
    virtual ~PeloraFormViewInterface() = default;
    // The screen's `template`: none for a form without one.
    virtual std::optional<QString> formTemplate() const = 0;
    virtual void setFormTemplate(const std::optional<QString> &templateName) = 0;
};
