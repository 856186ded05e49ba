/*
 * Fills a template card with the row's name and inputType, each empty when absent; radius 5.0 and
 * the formbuilder icon set its look.
 */
#include "TemplateListCardCell.h"

TemplateListCardCell::TemplateListCardCell(QWidget *parent)
    : TemplateCardBase(5.0, QStringLiteral("formbuilder"), parent)
{
    setObjectName(QStringLiteral("TemplateListCardCell"));
}

QString TemplateListCardCell::titleText(const Tavrix::ListUIModel &row) const
{
    return row.name.value_or(QString());
}

QString TemplateListCardCell::messageText(const Tavrix::ListUIModel &row) const
{
    return row.inputType.value_or(QString());
}
