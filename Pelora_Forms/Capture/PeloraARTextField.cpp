/*
 * Gives the row text field an AR Measure toolbar action. It opens a full-screen
 * PointMeasureController from the key window's root screen and writes the text that comes back
 * into the field and its template.
 */
#include "PeloraARTextField.h"

#include "AppWindow.h"
#include "LocalizationTable.h"
#include "PointMeasureController.h"

#include <QPointer>

// Delegates with no template, so a measured result only changes the shown text.
PeloraARTextField::PeloraARTextField(QWidget *parent) : PeloraARTextField(nullptr, parent) {}

PeloraARTextField::PeloraARTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraRowTextField(std::move(inputTemplate), parent)
{
    setObjectName(QStringLiteral("peloraARTextField"));
    QPointer<PeloraARTextField> self = this;
    setToolbarAction(localizedString(measureTitle()), [self] {
        if (self)
            self->arMeasureTapped();
    });
}

void PeloraARTextField::arMeasureTapped()
{
    AppWindow *window = AppWindow::keyWindow();
    ViewController *root = window ? window->rootViewController() : nullptr;
    // With no key window or no root screen, nothing is created or shown.
    if (!root)
        return;
    auto *measure = new PointMeasureController;
    measure->setModalPresentationStyle(PresentationStyle::FullScreen);
    root->present(measure);
    QPointer<PeloraARTextField> self = this;
    measure->selectedVal = [self](const std::optional<QString> &text) {
        if (!self)
            return;
        // No result clears the field. The template then gets the field's text, not the raw result.
        self->setText(text.value_or(QString()));
        if (const auto model = self->inputTemplate())
            model->setCheckedInValue(self->text());
    };
}
