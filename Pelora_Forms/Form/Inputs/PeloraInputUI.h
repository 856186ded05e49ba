#pragma once

#include "PeloraRowInputTemplate.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// An input control of a form row. Every control is a QWidget that also
// derives from this. PeloraFormRowInputFactory makes it with the row's input
// model, and the control writes each change into that very model (never a
// copy), so the form reads the entered values from the models on submit.
class PeloraInputUI {
public:
    virtual ~PeloraInputUI() = default;

    // The row input model the control edits; null for controls that write
    // nothing (the Google sign-in row, the inner picker wheels).
    virtual std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const { return nullptr; }

    // The form installs these on every control it shows; the controls that
    // report such events keep them, the others ignore them. A master-detail
    // row reports its tapped title (absent when its label has none); an
    // image row reports that its picture was picked or cleared.
    virtual void setNavigationCallBack(std::function<void(const std::optional<QString> &)> callBack) { (void)callBack; }
    virtual void setImageSelected(std::function<void()> imageSelected) { (void)imageSelected; }

    // The row's title, for controls that a screen reader reads by more than
    // it (a counter's buttons carry the count too). The form row names every
    // other unnamed part of the control by the title itself.
    virtual void setAccessibleTitle(const QString &title) { (void)title; }
};
