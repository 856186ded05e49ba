#pragma once

#include "PeloraMultilineTextView.h"

// The template builder's options field: a row's choices as text separated by
// commas. It starts from the model's options joined by "," (and stores that
// text at once); every edit stores the text, so emptying the field clears
// the options (empty text). Return ends editing; there is no Done bar, and
// so no text scanning button either.
// Placeholder "Give comma seperated values, Eg: Lorem, Ipsium".
class PeloraOptionsTextView : public PeloraMultilineTextView {
    Q_OBJECT
public:
    explicit PeloraOptionsTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    static QString placeholderText() { return QStringLiteral("Give comma seperated values, Eg: Lorem, Ipsium"); }

    // Scrolls the form by the options rule when the view is being edited.
    void keyboardWillShow(const QRectF &keyboard) override;
    void keyboardWillHide() override {}

protected:
    bool returnTyped() override;
};
