/*
 * Fills a row card: the title gets the mandatory mark only when isMandatory equals the switch's
 * yes text, and the second line shows the row's kind, empty when absent.
 */
#include "CardCell.h"

#include "PeloraSwitchValues.h"

CardCell::CardCell(QWidget *parent) : TemplateCardBase(0.8, QStringLiteral("category"), parent)
{
    setObjectName(QStringLiteral("CardCell"));
}

QString CardCell::titleText(const Tavrix::ListUIModel &row) const
{
    const QString title = row.name.value_or(QString());
    // Exactly "Yes": "yes" or any other text is not mandatory.
    return row.isMandatory == textValue(PeloraSwitchValues::yes) ? title + mandatoryMark() : title;
}

QString CardCell::messageText(const Tavrix::ListUIModel &row) const
{
    return row.inputType.value_or(QString());
}
