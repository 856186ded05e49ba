/*
 * Connects a switch to a value line: the stored text sets the switch when the control is built,
 * and each change the person makes stores and shows "Yes" or "No".
 */
#include "PeloraSwitch.h"

#include "PeloraSwitchValues.h"
#include "PeloraSwitchView.h"

#include <QPointer>

PeloraSwitch::PeloraSwitch(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraValueLine(std::move(inputTemplate), textValue(PeloraSwitchValues::no), parent)
{
    setObjectName(QStringLiteral("peloraSwitchControl"));
    addControl(peloraSwitch());
    // The text is lowercased first, so "Yes" or "YES" turns the switch on; any other text leaves
    // it off.
    if (const std::optional<QString> value = showStoredValue())
        peloraSwitch()->setOn(value->toLower() == QStringLiteral("yes"));

    QPointer<PeloraSwitch> self = this;
    peloraSwitch()->selectedCallBack = [self](bool on) {
        if (self)
            self->showAndStore(textValue(on ? PeloraSwitchValues::yes : PeloraSwitchValues::no));
    };
}

PeloraSwitchView *PeloraSwitch::peloraSwitch()
{
    if (!m_peloraSwitch)
        m_peloraSwitch = new PeloraSwitchView(this);
    return m_peloraSwitch;
}
