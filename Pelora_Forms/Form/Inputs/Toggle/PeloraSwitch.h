#pragma once

#include "PeloraValueLine.h"

class PeloraSwitchView;

// The control of a toggle row: the stored answer as grey text beside an
// on/off switch. The switch starts on only when the stored text is "yes" in
// any case; an untouched row stores "No" as soon as it is built, and each
// change stores and shows "Yes" or "No".
class PeloraSwitch : public PeloraValueLine {
    Q_OBJECT
public:
    explicit PeloraSwitch(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    bool isPickerOpen = false; // kept for owners; the toggle does not read it
    PeloraSwitchView *peloraSwitch();

private:
    PeloraSwitchView *m_peloraSwitch = nullptr;
};
