/*
 * A counter row: a value line holding a stepper view with minus and plus buttons. The constructor
 * seeds the stepper's intValue from the stored text through count, and hooks selectedValue so each
 * press shows and stores the new number. Each press also renames the buttons for screen readers.
 */
#include "PeloraStepper.h"

#include "LocalizationTable.h"
#include "PeloraButton.h"
#include "PeloraLabel.h"
#include "PeloraStepperView.h"

#include <QPointer>

PeloraStepper::PeloraStepper(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraValueLine(std::move(inputTemplate), QStringLiteral("0"), parent)
{
    setObjectName(QStringLiteral("peloraStepper"));
    addControl(peloraStepperView());
    // A stored text that is not a count, such as "3.5", starts the counter at 0.
    if (const std::optional<QString> value = showStoredValue())
        peloraStepperView()->intValue = count(*value).value_or(0);
    QPointer<PeloraStepper> self = this;
    // If the row is destroyed while the stepper view still holds this callback, self is null and
    // the call does nothing.
    peloraStepperView()->selectedValue = [self](qint64 value) {
        if (!self)
            return;
        self->showAndStore(QString::number(value));
        self->nameButtons();
    };
    nameButtons();
}

void PeloraStepper::setAccessibleTitle(const QString &title)
{
    m_accessibleTitle = title;
    nameButtons();
}

void PeloraStepper::nameButtons()
{
    const QString shown = rowTitle()->text();
    // Empty parts are dropped. With the title "Guests" and the shown text "3", minus reads
    // "Decrease Guests, 3"; with neither, it reads just the verb.
    const auto name = [&](const QString &verb) {
        const QString what = m_accessibleTitle.isEmpty() ? verb : verb + QLatin1Char(' ') + m_accessibleTitle;
        return shown.isEmpty() ? what : what + QStringLiteral(", ") + shown;
    };
    peloraStepperView()->minusButton()->setAccessibleName(name(localizedString(QStringLiteral("Decrease"))));
    peloraStepperView()->plusButton()->setAccessibleName(name(localizedString(QStringLiteral("Increase"))));
}

std::optional<qint64> PeloraStepper::count(const QString &text)
{
    // Characters are checked here before toLongLong, so spaces and any other forms it might accept
    // are refused, and toLongLong can then fail only on overflow. For example, "+7" gives 7, while
    // "-", "", "12 " and "99999999999999999999" give no count.
    qsizetype start = 0;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        start = 1;
    if (start >= text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

PeloraStepperView *PeloraStepper::peloraStepperView()
{
    // The view is created on first use, which the constructor's addControl call triggers.
    if (!m_peloraStepperView)
        m_peloraStepperView = new PeloraStepperView(this);
    return m_peloraStepperView;
}
