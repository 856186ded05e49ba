#pragma once

#include "PeloraInputUI.h"

#include <QString>
#include <QWidget>

#include <optional>

class PeloraHStackView;
class PeloraLabel;

// What the toggle and counter rows' controls share: the row's value as grey
// text beside the control, on a 44-high line held at the top. An untouched
// row stores its blank value as soon as it is built; each change shows and
// stores the new value.
class PeloraValueLine : public QWidget, public PeloraInputUI {
    Q_OBJECT
public:
    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    PeloraHStackView *stackView();
    PeloraLabel *rowTitle();

protected:
    // blank: what the line shows, and an untouched row stores.
    PeloraValueLine(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &blank, QWidget *parent);

    // Puts the control after the value.
    void addControl(QWidget *control);
    // Shows the stored value and returns it; with none, stores the blank.
    std::optional<QString> showStoredValue();
    // Shows text and stores it as the row's value.
    void showAndStore(const QString &text);

private:
    void pinStack();

    QString m_blank;
    PeloraHStackView *m_stackView = nullptr;
    PeloraLabel *m_rowTitle = nullptr;
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
};
