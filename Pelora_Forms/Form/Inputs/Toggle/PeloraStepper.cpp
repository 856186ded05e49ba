#include "PeloraStepper.h"

#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"
#include "PeloraStepperView.h"

#include <QPointer>
#include <QVBoxLayout>

PeloraStepper::PeloraStepper(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : QWidget(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("peloraStepper"));
    setMinimumHeight(44);
    pinStack();
    stackView()->hStack()->addArrangedSubview(rowTitle());
    stackView()->hStack()->addArrangedSubview(peloraStepperView());
    if (m_inputTemplate) {
        if (const std::optional<QString> value = m_inputTemplate->checkedInValue()) {
            rowTitle()->setText(*value);
            peloraStepperView()->intValue = count(*value).value_or(0);
        } else {
            m_inputTemplate->setCheckedInValue(QStringLiteral("0"));
        }
    }
    QPointer<PeloraStepper> self = this;
    peloraStepperView()->selectedValue = [self](qint64 value) {
        if (!self)
            return;
        const QString text = QString::number(value);
        self->rowTitle()->setText(text);
        if (self->m_inputTemplate)
            self->m_inputTemplate->setCheckedInValue(text);
    };
}

std::optional<qint64> PeloraStepper::count(const QString &text)
{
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

PeloraHStackView *PeloraStepper::stackView()
{
    if (!m_stackView)
        m_stackView = new PeloraHStackView(this);
    return m_stackView;
}

PeloraLabel *PeloraStepper::rowTitle()
{
    if (!m_rowTitle) {
        m_rowTitle = new PeloraLabel(this);
        m_rowTitle->setObjectName(QStringLiteral("rowTitle"));
        QPalette grey = m_rowTitle->palette();
        grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
        m_rowTitle->setPalette(grey);
        m_rowTitle->setText(QStringLiteral("0"));
        m_rowTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    return m_rowTitle;
}

PeloraStepperView *PeloraStepper::peloraStepperView()
{
    if (!m_peloraStepperView)
        m_peloraStepperView = new PeloraStepperView(this);
    return m_peloraStepperView;
}

void PeloraStepper::pinStack()
{
    auto *pin = new QVBoxLayout(this);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->setSpacing(0);
    stackView()->setFixedHeight(44);
    // Held at the top by alignment: a stretch below it would make the row
    // take a share of the form's spare height.
    pin->addWidget(stackView(), 0, Qt::AlignTop);
}
