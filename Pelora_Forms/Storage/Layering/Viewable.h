#pragma once

#include "ViewModelable.h"

#include <memory>

// A screen that holds a view model.
class Viewable {
public:
    virtual ~Viewable() = default;
    // Held strongly: the screen owns its view model.
    std::shared_ptr<ViewModelable> viewModel;
    // Creates the view model with this screen as its view, keeps it in
    // viewModel and starts it (as a rule with a first executeRead()).
    virtual void setUpViewModel() = 0;
};
