#pragma once

#include "PeloraMultilineTextView.h"

// The control of a "Simple Bullet List" row: a list whose every line starts
// with " • ". Editing an empty row starts the first bullet; Return puts
// "\n • " where the caret is (in place of a selection), so a Return in the
// middle of a line splits it into two bullets. The whole text, bullets and
// line breaks included, is the row's value. Placeholder "Enter List Values".
class PeloraBulletTextView : public PeloraMultilineTextView {
    Q_OBJECT
public:
    explicit PeloraBulletTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    static QString placeholderText() { return QStringLiteral("Enter List Values"); }
    static QString bullet() { return QStringLiteral(" \u2022 "); }

protected:
    void textViewDidBeginEditing() override;
    void textViewDidEndEditing() override;
    bool returnTyped() override;
};
