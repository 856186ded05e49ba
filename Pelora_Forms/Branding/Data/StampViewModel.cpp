/*
 * Moves a stamp between its published subjects and a Stamp record keyed by the action text. fetch
 * reads the stamp being edited, apply fills the subjects and record gathers them for save.
 * replacesAnotherStamp lets the screen warn before a save overwrites a different stamp.
 */
#include "StampViewModel.h"

#include "ConsoleLog.h"
#include "Constants.h"
#include "JPEGRepresentation.h"

StampViewModel::StampViewModel()
    : stampActionName(Constants::emptyString()), stampedByName(Constants::emptyString()),
      stampedByDesgination(Constants::emptyString()), stampedByCompany(Constants::emptyString()),
      stampTheme(Themeable::name(ThemeType::Blue)), theme(Themeable::blue())
{
}

void StampViewModel::fetch()
{
    if (!interactor)
        return;
    interactor->stampToFetch = stampNameToFetch;
    interactor->executeRead();
}

std::optional<DatabaseError> StampViewModel::save()
{
    ConsoleLog::print(stampActionName.value());
    return SingleRecordViewModel::save();
}

bool StampViewModel::replacesAnotherStamp() const
{
    const QString name = stampActionName.value();
    // Example: if the stamp opened as "Paid" is renamed "Void" while "Void" is stored, this gives
    // true; keeping "Paid" gives false.
    return name != stampNameToFetch && interactor && interactor->stampExists(name);
}

void StampViewModel::remove()
{
    if (!interactor)
        return;
    interactor->stampNameToDelete = stampNameToDelete;
    interactor->executeDelete();
}

void StampViewModel::apply(const Stamp &record)
{
    const QString empty = Constants::emptyString();
    // The action text comes from stampName, so the editor shows the key the stamp was read under.
    stampActionName.send(record.stampName.value_or(empty));
    stampedByName.send(record.stampedByName.value_or(empty));
    stampedByCompany.send(record.stampedByCompanyName.value_or(empty));
    stampedByDesgination.send(record.stampedByDesignation.value_or(empty));
    stampTheme.send(record.stampTheme.value_or(empty));
    if (const std::optional<ThemeType> type = Themeable::type(stampTheme.value(), Themeable::stampThemes()))
        theme.send(Themeable::of(*type));
}

Stamp StampViewModel::record() const
{
    Stamp record;
    record.stampAction = stampActionName.value();
    // Both fields take the action text, so a renamed stamp is saved under its new key.
    record.stampName = stampActionName.value();
    record.stampedByName = stampedByName.value();
    record.stampedByDesignation = stampedByDesgination.value();
    record.stampedByCompanyName = stampedByCompany.value();
    record.stampTheme = stampTheme.value();
    record.stampImage = JPEGRepresentation::data(JPEGRepresentation::onWhite(stampImage.value()));
    return record;
}
