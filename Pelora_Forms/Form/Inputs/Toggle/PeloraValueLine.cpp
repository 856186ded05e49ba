/*
 * Base of the one-line row controls. It keeps the row template's value, shows it in a grey label
 * at the start of a 44-high stacked line, and lets a subclass add its control after that label.
 * The switch adds its control, reads the stored value once, and then calls showAndStore on each
 * change.
 */
#include "PeloraValueLine.h"

#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"

#include <QVBoxLayout>

PeloraValueLine::PeloraValueLine(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &blank,
                                 QWidget *parent)
    : QWidget(parent), m_blank(blank), m_inputTemplate(std::move(inputTemplate))
{
    setMinimumHeight(44);
    // The line is built here, so it exists before a subclass adds anything to it.
    pinStack();
}

PeloraHStackView *PeloraValueLine::stackView()
{
    if (!m_stackView)
        m_stackView = new PeloraHStackView(this);
    return m_stackView;
}

PeloraLabel *PeloraValueLine::rowTitle()
{
    if (!m_rowTitle) {
        m_rowTitle = new PeloraLabel(this);
        m_rowTitle->setObjectName(QStringLiteral("rowTitle"));
        QPalette grey = m_rowTitle->palette();
        grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
        m_rowTitle->setPalette(grey);
        // The label starts on the blank text; showStoredValue replaces it when the template holds
        // a value.
        m_rowTitle->setText(m_blank);
        m_rowTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    return m_rowTitle;
}

void PeloraValueLine::addControl(QWidget *control)
{
    stackView()->hStack()->addArrangedSubview(rowTitle());
    stackView()->hStack()->addArrangedSubview(control);
}

std::optional<QString> PeloraValueLine::showStoredValue()
{
    if (!m_inputTemplate)
        return std::nullopt;
    // With no stored value, the blank is written into the template, so an untouched row still has
    // a value to save. The label already shows the blank.
    const std::optional<QString> value = m_inputTemplate->checkedInValue();
    if (value)
        rowTitle()->setText(*value);
    else
        m_inputTemplate->setCheckedInValue(m_blank);
    return value;
}

void PeloraValueLine::showAndStore(const QString &text)
{
    rowTitle()->setText(text);
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text);
}

void PeloraValueLine::pinStack()
{
    // The line sits at the top, 44 high; the control may be taller.
    auto *pin = new QVBoxLayout(this);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->setSpacing(0);
    stackView()->setFixedHeight(44);
    // Held at the top by alignment: a stretch below it would make the row
    // take a share of the form's spare height.
    pin->addWidget(stackView(), 0, Qt::AlignTop);
}
