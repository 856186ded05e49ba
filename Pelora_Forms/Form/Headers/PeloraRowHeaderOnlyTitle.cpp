/*
 * Shows a header's title on one label, appending the mandatory mark when the model's flag equals
 * the text of PeloraSwitchValues::yes. configure runs before the label is added to the stack and
 * creates it through rowTitle, so the placeholder text is replaced before the label is ever laid
 * out.
 */
#include "PeloraRowHeaderOnlyTitle.h"

#include "Constants.h"
#include "PeloraLabel.h"
#include "PeloraSwitchValues.h"

PeloraRowHeaderOnlyTitle::PeloraRowHeaderOnlyTitle(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader, QWidget *parent)
    : PeloraFormRowHeaderView(parent), m_rowHeader(std::move(rowHeader))
{
    setObjectName(QStringLiteral("headerOnlyTitle"));
    configure();
    addArrangedSubview(rowTitle());
}

QString PeloraRowHeaderOnlyTitle::mandatoryMark()
{
    return QStringLiteral(" \u00A0\u20F0");
}

PeloraLabel *PeloraRowHeaderOnlyTitle::rowTitle()
{
    if (!m_rowTitle) {
        m_rowTitle = new PeloraLabel(this);
        m_rowTitle->setObjectName(QStringLiteral("rowTitle"));
        m_rowTitle->setText(QStringLiteral("Test Title"));
    }
    return m_rowTitle;
}

void PeloraRowHeaderOnlyTitle::configure()
{
    // A model with no title and the flag Yes shows only the mark.
    std::optional<QString> title = m_rowHeader ? m_rowHeader->title() : std::nullopt;
    QString text = title.value_or(Constants::emptyString());
    if (m_rowHeader && m_rowHeader->isMandatory() == textValue(PeloraSwitchValues::yes))
        text += mandatoryMark();
    rowTitle()->setText(text);
}
