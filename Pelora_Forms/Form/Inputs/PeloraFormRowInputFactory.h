#pragma once

#include "PeloraInputUI.h"

#include <functional>
#include <memory>
#include <vector>

// Decides which control a form row gets from its input model's kind, and
// makes it with that same model. No model, no kind, a kind without control
// (Slider, PasswordTextField) and a picker without options give nothing: the
// row then shows its header alone, and still takes part in submit.
struct PeloraFormRowInputFactory {
    std::unique_ptr<PeloraInputUI> make(const std::shared_ptr<PeloraRowInputTemplate> &inputTemplate) const;

    using Maker = std::function<std::unique_ptr<PeloraInputUI>(const std::shared_ptr<PeloraRowInputTemplate> &)>;

    // While one lives, the kinds whose control is still to come, and the
    // kinds named, get the control `maker` makes (tests plant controls with
    // it). Kinds that never get a control, and pickers without options,
    // still get nothing.
    class ScopedStandIn {
    public:
        explicit ScopedStandIn(Maker maker, std::vector<PeloraRowInputTypes> kinds = {});
        ~ScopedStandIn();
        ScopedStandIn(const ScopedStandIn &) = delete;
        ScopedStandIn &operator=(const ScopedStandIn &) = delete;

    private:
        Maker m_previous;
        std::vector<PeloraRowInputTypes> m_previousKinds;
    };
};
