#pragma once

#include "PeloraRowTextField.h"

// The one-line field of a measured value: the form's text field look
// (placeholder "Enter value"), and a Done bar that also holds "AR Measure",
// which opens the measuring screen; the text it hands back replaces the
// field's and is written into the row's value, when the field has one. When
// an on-screen keyboard comes up, the field scrolls its form by the text
// fields' rule.
class PeloraARTextField : public PeloraRowTextField {
    Q_OBJECT
public:
    explicit PeloraARTextField(QWidget *parent = nullptr);

    static QString measureTitle() { return QStringLiteral("AR Measure"); }

    // "AR Measure": presents a new measuring screen from the window's root
    // screen and takes the total it hands back.
    void arMeasureTapped();

protected:
    PeloraARTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent);
};
