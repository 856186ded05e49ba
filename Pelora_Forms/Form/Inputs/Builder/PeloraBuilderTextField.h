#pragma once

#include "PeloraBoxedLineEdit.h"

class PeloraScrollView;

// The one-line text field of the template builder and the name dialogs:
// system font 17, placeholder "Enter value", the white bordered and
// shadowed box of the form's inputs with the text 10 points in, no
// autocorrection. While it is being edited the "Done" bar ends editing;
// Return ends it too and leaves the focus on the field. It keeps itself in
// sight: on the desktop its form scrolls it into view when editing begins;
// when an on-screen keyboard comes up, the field being edited moves its form
// by keyboardScroll.
class PeloraBuilderTextField : public PeloraBoxedLineEdit {
    Q_OBJECT
public:
    explicit PeloraBuilderTextField(QWidget *parent = nullptr);

    // The scroll view that holds the field (its form), or null.
    PeloraScrollView *enclosingScrollView() const;

    // How far down the form's content moves when an on-screen keyboard
    // comes up: with visible = screen height - (keyboard height + 100),
    // |fieldY - visible| when visible < |fieldY|, else nothing. fieldY is the
    // field's top in window coordinates.
    static double keyboardScroll(double screenHeight, double keyboardHeight, double fieldY);

protected:
    double keyboardScrollFor(double screenHeight, double keyboardHeight, double fieldTop) const override;

private:
    void setUpToolbar();
    void returnTyped();
};
