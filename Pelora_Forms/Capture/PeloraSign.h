#pragma once

#include "Canvas.h"
#include "PeloraInputUI.h"

// The signature row's control: a drawing pad in the row look, at least half
// as tall as the phone-sized window. It starts blank even when the row holds
// a signature already; the first stroke or "clear" replaces that one. Only
// the row's image is written, never its value.
class PeloraSign : public Canvas, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraSign(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return Canvas::inputTemplate(); }

    // The box keeps this much room at its right and bottom for its shadow.
    static constexpr int shadowRoom = 3;
    static int minimumPadHeight();

protected:
    void paintEvent(QPaintEvent *event) override;
};
