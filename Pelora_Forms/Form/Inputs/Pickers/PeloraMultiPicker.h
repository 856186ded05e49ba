#pragma once

#include "PeloraPickerRow.h"
#include "ScreenHandle.h"
#include "ZwSelectionController.h"

#include <QStringList>

// A multiple-choice row. A click presents the searchable list over the
// window; Done stores the ticked options in the order they were ticked,
// joined by "," (empty text when none is ticked). The stored value, split at
// every ",", is what the list starts with, so an option that itself holds a
// "," does not come back as one option. Cancel leaves the value as it is
// and the list with the stored ticks.
class PeloraMultiPicker : public PeloraPickerRow {
    Q_OBJECT
public:
    PeloraMultiPicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QStringList &options,
                      QWidget *parent = nullptr);
    ~PeloraMultiPicker() override;

    QStringList options() const { return m_options; }
    // Made on first use and kept with its ticks.
    ZwSelectionController *selectionController();

    void handleTap() override;
    void done();
    void cancel();

    static QString placeholderText() { return QStringLiteral("-Select-"); }
    // What a row shows after Done with nothing ticked.
    static QString emptySelectionText() { return QStringLiteral("-Select"); }

private:
    // The stored value's options, as the list ticks them.
    QStringList storedTicks() const;
    void closeList();

    QStringList m_options;
    ScreenHandle<ZwSelectionController> m_selectionController;
};
