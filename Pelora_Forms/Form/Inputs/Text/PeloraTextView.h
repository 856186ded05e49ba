#pragma once

#include "PeloraMultilineTextView.h"

// The control of an "Infinite Text View" row: free text of any length,
// placeholder "Enter Text". Every edit writes the text as the row's value
// (empty text once emptied); Return starts a new line.
class PeloraTextView : public PeloraMultilineTextView {
    Q_OBJECT
public:
    explicit PeloraTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    static QString placeholderText() { return QStringLiteral("Enter Text"); }

protected:
    bool returnTyped() override;
};
