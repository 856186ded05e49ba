#pragma once

#include "PeloraInputUI.h"

#include <functional>
#include <memory>

// Decides which control a form row gets from its input model's kind, and
// makes it with that same model. No model, no kind, a kind without control
// (Slider, PasswordTextField) and a picker without options give nothing: the
// row then shows its header alone, and still takes part in submit.
struct PeloraFormRowInputFactory {
    std::unique_ptr<PeloraInputUI> make(const std::shared_ptr<PeloraRowInputTemplate> &inputTemplate) const;

    // The kinds the builder offers whose control is still to come: their rows
    // show the header alone and, having no way to be filled, never block a
    // form as mandatory. A kind leaves this list when its control lands in
    // make().
    static bool controlStillToCome(PeloraRowInputTypes kind);

    using Maker = std::function<std::unique_ptr<PeloraInputUI>(const std::shared_ptr<PeloraRowInputTemplate> &)>;

    // While one lives, the kinds whose control is still to come get the
    // control `maker` makes (tests plant controls with it). Kinds that never
    // get a control, and pickers without options, still get nothing.
    class ScopedStandIn {
    public:
        explicit ScopedStandIn(Maker maker);
        ~ScopedStandIn();
        ScopedStandIn(const ScopedStandIn &) = delete;
        ScopedStandIn &operator=(const ScopedStandIn &) = delete;

    private:
        Maker m_previous;
    };
};
