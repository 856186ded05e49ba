#pragma once

#include "PeloraPickerRow.h"

#include <QStringList>

class PeloraPickerView;

// A single-choice row: "-Select-" until an option is chosen, then that
// option. Opening the list chooses the first option only for a row that has
// no value yet; a saved choice stays until the person picks another.
class PeloraPicker : public PeloraPickerRow {
    Q_OBJECT
public:
    PeloraPicker(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QStringList &options,
                 QWidget *parent = nullptr);

    QStringList options() const { return m_options; }
    // Made on the first opening and kept.
    PeloraPickerView *pickerView();

    void handleTap() override;

    static QString placeholderText() { return QStringLiteral("-Select-"); }

private:
    void select(const QString &option);
    std::optional<QString> currentValue() const;

    QStringList m_options;
    PeloraPickerView *m_pickerView = nullptr;
};
