#pragma once

#include "PeloraInputUI.h"

#include <QWidget>

class PeloraHStackView;
class PeloraLabel;

// What both master-detail controls share: a 44-high line held at the top of
// its row, showing the model's placeholder, or "Stamps" when it has none. It
// never writes a value.
class PeloraMasterDetailLine : public QWidget, public PeloraInputUI {
    Q_OBJECT
public:
    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    PeloraHStackView *stackView();
    PeloraLabel *rowTitle();

protected:
    PeloraMasterDetailLine(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &objectName,
                           QWidget *parent);

private:
    void pinStack();

    PeloraHStackView *m_stackView = nullptr;
    PeloraLabel *m_rowTitle = nullptr;
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
