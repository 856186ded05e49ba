#pragma once

#include "PeloraInputUI.h"

#include <QWidget>

class PeloraHStackView;
class PeloraLabel;
class PeloraSwitchView;

// The control of a toggle row: the stored answer as grey text beside an
// on/off switch. The switch starts on only when the stored text is "yes" in
// any case; an untouched row stores "No" as soon as it is built, and each
// change stores and shows "Yes" or "No".
class PeloraSwitch : public QWidget, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraSwitch(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    bool isPickerOpen = false; // kept for owners; the toggle does not read it
    PeloraHStackView *stackView();
    PeloraLabel *rowTitle();
    PeloraSwitchView *peloraSwitch();

private:
    void pinStack();

    PeloraHStackView *m_stackView = nullptr;
    PeloraLabel *m_rowTitle = nullptr;
    PeloraSwitchView *m_peloraSwitch = nullptr;
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
