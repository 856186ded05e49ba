#pragma once

#include "ViewModelable.h"

#include <QPointer>

#include <memory>

// A view model bound to its interactor and view types. The view owns the view
// model, so the view model only watches it: `view` turns null when the view goes.
template <class InteratorType, class ViewType>
class ViewModelProtocol : public ViewModelable {
public:
    using Interator = InteratorType;
    using View = ViewType;

    explicit ViewModelProtocol(View *view) : view(view) {}

    std::shared_ptr<Interator> interactor;
    QPointer<View> view;
};
