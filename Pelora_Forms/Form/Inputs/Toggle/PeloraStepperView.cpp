#include "PeloraStepperView.h"

#include "PeloraButton.h"
#include "StackView.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

PeloraStepperView::PeloraStepperView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("peloraStepperView"));
    pinStack();
    stackView()->addArrangedSubview(minusButton());
    stackView()->addArrangedSubview(valueLabel());
    stackView()->addArrangedSubview(plusButton());
}

PeloraButton *PeloraStepperView::makeButton(const QString &title, const QString &name)
{
    auto *button = new PeloraButton(this);
    button->setObjectName(name);
    button->setFixedWidth(50);
    button->setLayerCornerRadius(3);
    // Only the shown title changes; it is also what a screen reader says.
    button->setText(title);
    button->setAccessibleName(title);
    return button;
}

PeloraButton *PeloraStepperView::minusButton()
{
    if (!m_minusButton) {
        m_minusButton = makeButton(QStringLiteral("-"), QStringLiteral("minusButton"));
        // On the release, not when the shrink ends.
        connect(m_minusButton, &QAbstractButton::clicked, this, &PeloraStepperView::minusPressed);
    }
    return m_minusButton;
}

PeloraButton *PeloraStepperView::plusButton()
{
    if (!m_plusButton) {
        m_plusButton = makeButton(QStringLiteral("+"), QStringLiteral("plusButton"));
        connect(m_plusButton, &QAbstractButton::clicked, this, &PeloraStepperView::plusPressed);
    }
    return m_plusButton;
}

QLabel *PeloraStepperView::valueLabel()
{
    if (!m_valueLabel) {
        m_valueLabel = new QLabel(this);
        m_valueLabel->setObjectName(QStringLiteral("valueLabel"));
        // Only the gap between the buttons: nothing a screen reader should
        // stop on and read out as blanks. Stated before the text is set: a
        // reader that listens reads the label when its text changes.
        m_valueLabel->setProperty("accessibleRole", static_cast<int>(QAccessible::Whitespace));
        m_valueLabel->setText(QStringLiteral("  "));
    }
    return m_valueLabel;
}

StackView *PeloraStepperView::stackView()
{
    if (!m_stackView)
        m_stackView = new StackView(Qt::Horizontal, this);
    return m_stackView;
}

void PeloraStepperView::pinStack()
{
    auto *pin = new QVBoxLayout(this);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->addWidget(stackView());
    stackView()->setLayoutMargins(QMargins(0, 0, 0, 5));
    stackView()->setLayoutMarginsRelativeArrangement(true);
}

void PeloraStepperView::plusPressed()
{
    // The largest count stays the largest count.
    if (intValue < std::numeric_limits<qint64>::max())
        ++intValue;
    if (selectedValue)
        selectedValue(intValue);
}

void PeloraStepperView::minusPressed()
{
    if (intValue > 0)
        --intValue;
    if (selectedValue)
        selectedValue(intValue);
}
