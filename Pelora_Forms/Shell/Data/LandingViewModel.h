#pragma once

#include "CurrentValueSubject.h"
#include "LandingModel.h"

#include <optional>

// Supplies the landing screen's highlights.
class LandingViewModel {
public:
    LandingViewModel() = default;

    // No value until loadHighlights.
    CurrentValueSubject<std::optional<LandingModel>> currentValueSubject;

    // Sends the title and the three highlights, localised.
    void loadHighlights();
};
