/*
 * Moves the letterhead between its published subjects and a CompanyName record. fetch and remove
 * pass their keys to the interactor, apply sends a read record's fields to the subjects, and
 * record gathers the subjects' current values back for storing.
 */
#include "CompanyNameViewModel.h"

#include "Constants.h"
#include "JPEGRepresentation.h"

CompanyNameViewModel::CompanyNameViewModel()
    : companyName(Constants::emptyString()), companyDetail_1(Constants::emptyString()),
      companyDetail_2(Constants::emptyString()), companyContact(Constants::emptyString()),
      companyTheme(Themeable::name(ThemeType::TxtBlue)), theme(Themeable::txtBlue())
{
}

void CompanyNameViewModel::fetch()
{
    if (!interactor)
        return;
    interactor->stampToFetch = stampNameToFetch;
    interactor->executeRead();
}

void CompanyNameViewModel::remove()
{
    if (!interactor)
        return;
    interactor->stampNameToDelete = stampNameToDelete;
    interactor->executeDelete();
}

void CompanyNameViewModel::apply(const CompanyName &record)
{
    const QString empty = Constants::emptyString();
    companyName.send(record.companyName.value_or(empty));
    companyDetail_1.send(record.companyDetail_1.value_or(empty));
    companyDetail_2.send(record.companyDetail_2.value_or(empty));
    companyContact.send(record.companyContact.value_or(empty));
    companyTheme.send(record.companyTheme.value_or(empty));
    // The theme subject changes only for an exact letterhead name: a stored "Blue", which is a
    // stamp theme, leaves the text colour as it was.
    if (const std::optional<ThemeType> type = Themeable::type(companyTheme.value(), Themeable::letterheadThemes()))
        theme.send(Themeable::of(*type));
}

CompanyName CompanyNameViewModel::record() const
{
    CompanyName record;
    record.companyName = companyName.value();
    record.companyDetail_1 = companyDetail_1.value();
    record.companyDetail_2 = companyDetail_2.value();
    record.companyContact = companyContact.value();
    record.companyTheme = companyTheme.value();
    // Encoded as it is, not laid on white; a null picture stores no image data.
    record.companyImage = JPEGRepresentation::data(companyImage.value());
    return record;
}
