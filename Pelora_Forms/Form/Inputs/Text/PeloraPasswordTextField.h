#pragma once

#include "PeloraRowTextField.h"

// The app's password entry (the password of a locked PDF): masked, and a
// single typed space is refused; pasted text is taken whole, spaces and
// all. The value is written as typed, in plain text, into the row's model.
class PeloraPasswordTextField : public PeloraRowTextField {
    Q_OBJECT
public:
    explicit PeloraPasswordTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    // Refuses a replacement that is exactly one space.
    static bool shouldChangeCharacters(const QString &current, const QString &replacement);
};
