#pragma once

#include "CompanyName.h"
#include "CompanyNameInteractor.h"
#include "CurrentValueSubject.h"
#include "SingleRecordViewModel.h"
#include "Themeable.h"

#include <QImage>
#include <QString>

#include <optional>

// The company letterhead screen's data: four lines, the theme name and the
// theme of their colour, and the rendered picture. The published fields are
// subjects: the screen shows each value they send and sends what the person
// types or taps (a two-way binding).
class CompanyNameViewModel : public SingleRecordViewModel<CompanyNameInteractor, CompanyName> {
public:
    CompanyNameViewModel();

    // "" at first.
    CurrentValueSubject<QString> companyName;
    CurrentValueSubject<QString> companyDetail_1;
    CurrentValueSubject<QString> companyDetail_2;
    CurrentValueSubject<QString> companyContact;
    // The stored name of the theme: "TxtBlue" at first.
    CurrentValueSubject<QString> companyTheme;
    // Set by the screen just before save(); an empty picture at first.
    CurrentValueSubject<QImage> companyImage;
    // The text colour: a TxtBlue at first.
    CurrentValueSubject<Themeable> theme;

    // Nothing sets these: the store reads "Id" and deletes nothing.
    std::optional<QString> stampNameToFetch;
    std::optional<QString> stampNameToDelete;

    // setUp() reads the stored letterhead; save() stores the fields as the one
    // record "Id": the texts exactly as they are, the picture as JPEG.
    void fetch() override;
    // `delete` in the pattern: removes nothing.
    void remove();

    // The fields of a record read: absent texts as "", the theme name as read
    // and, when it names a letterhead theme exactly, that theme; any other
    // name keeps the theme there is.
    void apply(const CompanyName &record) override;
    CompanyName record() const override;
};
