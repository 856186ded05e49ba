/*
 * The letterhead text row under its own object name, StampRow.
 */
#include "StampRow.h"

StampRow::StampRow(CurrentValueSubject<QString> &valueFromParent, const QString &keyFromParent, QWidget *parent)
    : CompanyViewRow(valueFromParent, keyFromParent, parent)
{
    setObjectName(QStringLiteral("StampRow"));
}
