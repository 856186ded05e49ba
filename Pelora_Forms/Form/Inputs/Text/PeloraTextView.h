#pragma once

#include "PeloraMultilineTextView.h"

// The control of an "Infinite Text View" row: free text of any length,
// placeholder "Enter Text". Every edit writes the text as the row's value
// (empty text once emptied); Return starts a new line. When an on-screen
// keyboard comes up, the form makes room for it below its content.
class PeloraTextView : public PeloraMultilineTextView {
    Q_OBJECT
public:
    explicit PeloraTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    static QString placeholderText() { return QStringLiteral("Enter Text"); }

    void keyboardWillShow(const QRectF &keyboard) override;
    void keyboardWillHide() override;

protected:
    void textViewDidEndEditing() override;
    void textViewDidChange() override;
    bool returnTyped() override;
};
