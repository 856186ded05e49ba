#pragma once

#include "PeloraTextView.h"

#include <optional>

// What the two scanning rows share: the free text box ("Enter Text"
// placeholder, Return starts a new line, every edit written, emptied text
// too) whose Done bar leads with the row's scan button, also in its context
// menu. A confirmed scan takes the box's whole place.
class PeloraScanningTextView : public PeloraTextView {
    Q_OBJECT
public:
    // The scan button: opens the row's scanner.
    virtual void scanActionTapped() = 0;

protected:
    PeloraScanningTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &objectName,
                           const QString &scanTitle, QWidget *parent);

    // The scanner's confirmed result: the box's text becomes it (none gives
    // empty text), in black, and so does the row's value.
    void takeScannedText(const std::optional<QString> &text);
};
