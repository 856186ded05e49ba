#pragma once

#include "PeloraBoxedLineEdit.h"

class PeloraScrollView;

// The one-line text input of form rows: system font 17, placeholder
// "Enter value", a white bordered and shadowed box with a 10-point inset
// before the text, and the "Done" bar while it is being edited. It keeps
// itself in sight: on the desktop the form scrolls it into view when it gets
// the focus; when an on-screen keyboard comes up, the field being edited
// scrolls its form by the keyboard rule (PeloraKeyboardAvoidance).
class PeloraTextField : public PeloraBoxedLineEdit {
    Q_OBJECT
public:
    explicit PeloraTextField(QWidget *parent = nullptr);

    // The scroll view that holds the field (the form), or null.
    PeloraScrollView *scrollView() const;

protected:
    double keyboardScrollFor(double screenHeight, double keyboardHeight, double fieldTop) const override;
    // Subclasses write the row's value here: after each edit and each move
    // of the caret.
    virtual void textFieldDidChangeSelection() {}
    // Connects textFieldDidChangeSelection; subclasses call it once their
    // initial text is shown.
    void listenForChanges();
};
