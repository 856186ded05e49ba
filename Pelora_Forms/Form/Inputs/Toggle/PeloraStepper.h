#pragma once

#include "PeloraValueLine.h"

#include <optional>

class PeloraStepperView;

// The control of a counter row: the stored count as grey text beside a
// minus and a plus button. The stored text shows exactly as stored until the
// first press; the counter starts from it read as a whole number (0 when it
// is none). An untouched row stores "0" as soon as it is built; each press
// shows and stores the new count.
class PeloraStepper : public PeloraValueLine {
    Q_OBJECT
public:
    explicit PeloraStepper(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    PeloraStepperView *peloraStepperView();

    // Text read as a decimal count: an optional sign and digits only, within
    // 64 bits; anything else is no count.
    static std::optional<qint64> count(const QString &text);

    // "-" and "+" are read as "Decrease <title>, <count>" and "Increase
    // <title>, <count>", the count as shown, renamed at every change.
    void setAccessibleTitle(const QString &title) override;

private:
    void nameButtons();

    PeloraStepperView *m_peloraStepperView = nullptr;
    QString m_accessibleTitle;
};
