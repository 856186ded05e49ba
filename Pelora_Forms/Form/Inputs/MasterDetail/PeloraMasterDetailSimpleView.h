#pragma once

#include "PeloraMasterDetailLine.h"

// The control of a simple master-detail row: a plain line showing the
// model's placeholder, or "Stamps" when it has none (an information line of
// a settings menu). No chevron; a tap only logs "Tapped". It never writes a
// value.
class PeloraMasterDetailSimpleView : public PeloraMasterDetailLine {
    Q_OBJECT
public:
    explicit PeloraMasterDetailSimpleView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                          QWidget *parent = nullptr);

    void rowTapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
