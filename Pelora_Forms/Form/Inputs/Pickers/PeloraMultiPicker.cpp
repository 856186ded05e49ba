#include "PeloraMultiPicker.h"

#include "PeloraLabel.h"
#include "WindowRootViewController.h"

#include <QPointer>

PeloraMultiPicker::PeloraMultiPicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QStringList &options,
                                     QWidget *parent)
    : PeloraPickerRow(std::move(inputTemplate), placeholderText(), parent), m_options(options)
{
    setObjectName(QStringLiteral("peloraMultiPicker"));
    selectionController()->setSelectedItem(storedTicks());
}

QStringList PeloraMultiPicker::storedTicks() const
{
    const std::optional<QString> stored = inputTemplate() ? inputTemplate()->checkedInValue() : std::nullopt;
    // Split at every "," as stored, empty parts and blanks included, so Done
    // writes back exactly what it was given.
    if (!stored || stored->isEmpty())
        return {};
    return stored->split(QLatin1Char(','));
}

PeloraMultiPicker::~PeloraMultiPicker()
{
    // The list must not outlive its row on screen.
    if (ZwSelectionController *list = m_selectionController.get(); list && list->isPresented())
        list->dismissSelf();
}

ZwSelectionController *PeloraMultiPicker::selectionController()
{
    if (!m_selectionController)
        m_selectionController = ScreenHandle<ZwSelectionController>(new ZwSelectionController);
    return m_selectionController.get();
}

void PeloraMultiPicker::handleTap()
{
    if (isPickerOpen()) {
        setPickerOpen(false);
        return;
    }
    ZwSelectionController *list = selectionController();
    list->setModalPresentationStyle(PresentationStyle::OverFullScreen);
    list->setSingleSelect(false);
    QPointer<PeloraMultiPicker> self = this;
    list->doneButton().action = [self] {
        if (self)
            self->done();
    };
    list->backButton().action = [self] {
        if (self)
            self->cancel();
    };
    list->setSelectionArray(m_options);
    // Read by the row's title, as the row itself is.
    list->setTitle(accessibleName());
    // The list covers the whole window.
    ViewController *presenter = windowRootViewController(this);
    // Nowhere to show the list: the row stays closed.
    if (!presenter || list->isPresented())
        return;
    list->setBackdrop(presenter->grab());
    presenter->present(list);
    setPickerOpen(true);
}

void PeloraMultiPicker::done()
{
    const QString joined = selectionController()->selectedItem().join(QLatin1Char(','));
    if (inputTemplate())
        inputTemplate()->setCheckedInValue(joined);
    const std::optional<QString> value = inputTemplate() ? inputTemplate()->checkedInValue() : std::nullopt;
    rowTitle()->setText(value && !value->isEmpty() ? *value : emptySelectionText());
    closeList();
}

void PeloraMultiPicker::cancel()
{
    // Value and title stay, and the list goes back to the stored ticks: the
    // next Done must not write what was given up here.
    selectionController()->setSelectedItem(storedTicks());
    closeList();
}

void PeloraMultiPicker::closeList()
{
    setPickerOpen(false);
    if (ZwSelectionController *list = m_selectionController.get(); list && list->isPresented())
        list->dismissSelf();
    setFocus(Qt::OtherFocusReason);
}
