#include "PeloraSwitch.h"

#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"
#include "PeloraSwitchValues.h"
#include "PeloraSwitchView.h"

#include <QPointer>
#include <QVBoxLayout>

PeloraSwitch::PeloraSwitch(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : QWidget(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(QStringLiteral("peloraSwitchControl"));
    if (m_inputTemplate) {
        if (const std::optional<QString> value = m_inputTemplate->checkedInValue()) {
            rowTitle()->setText(*value);
            peloraSwitch()->setOn(value->toLower() == QStringLiteral("yes"));
        } else {
            m_inputTemplate->setCheckedInValue(textValue(PeloraSwitchValues::no));
        }
    }
    setMinimumHeight(44);
    pinStack();
    stackView()->hStack()->addArrangedSubview(rowTitle());
    stackView()->hStack()->addArrangedSubview(peloraSwitch());

    QPointer<PeloraSwitch> self = this;
    peloraSwitch()->selectedCallBack = [self](bool on) {
        if (!self)
            return;
        const QString value = textValue(on ? PeloraSwitchValues::yes : PeloraSwitchValues::no);
        self->rowTitle()->setText(value);
        if (self->m_inputTemplate)
            self->m_inputTemplate->setCheckedInValue(value);
    };
}

PeloraHStackView *PeloraSwitch::stackView()
{
    if (!m_stackView)
        m_stackView = new PeloraHStackView(this);
    return m_stackView;
}

PeloraLabel *PeloraSwitch::rowTitle()
{
    if (!m_rowTitle) {
        m_rowTitle = new PeloraLabel(this);
        m_rowTitle->setObjectName(QStringLiteral("rowTitle"));
        QPalette grey = m_rowTitle->palette();
        grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
        m_rowTitle->setPalette(grey);
        m_rowTitle->setText(textValue(PeloraSwitchValues::no));
        m_rowTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    return m_rowTitle;
}

PeloraSwitchView *PeloraSwitch::peloraSwitch()
{
    if (!m_peloraSwitch)
        m_peloraSwitch = new PeloraSwitchView(this);
    return m_peloraSwitch;
}

void PeloraSwitch::pinStack()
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
