#pragma once

#include "PeloraInputUI.h"

#include <QWidget>

class PeloraHStackView;
class PeloraLabel;

// The control of a simple master-detail row: a plain line showing the
// model's placeholder, or "Stamps" when it has none (an information line of
// a settings menu). No chevron; a tap only logs "Tapped". It never writes a
// value.
class PeloraMasterDetailSimpleView : public QWidget, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraMasterDetailSimpleView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                          QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    PeloraHStackView *stackView();
    PeloraLabel *rowTitle();

    void rowTapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pinStack();

    PeloraHStackView *m_stackView = nullptr;
    PeloraLabel *m_rowTitle = nullptr;
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
