#pragma once

#include "CurrentValueSubject.h"
#include "SingleRecordViewModel.h"
#include "Stamp.h"
#include "StampInteractor.h"
#include "Themeable.h"

#include <QImage>
#include <QString>

#include <optional>

// The stamp editor's data: the action text (which is also the stamp's name,
// the record's key), who stamps, their designation and company, the theme
// name and theme, and the rendered picture. The published fields are
// subjects: the screen shows each value they send and sends what the person
// types or taps (a two-way binding).
class StampViewModel : public SingleRecordViewModel<StampInteractor, Stamp> {
public:
    StampViewModel();

    // "" at first.
    CurrentValueSubject<QString> stampActionName;
    CurrentValueSubject<QString> stampedByName;
    CurrentValueSubject<QString> stampedByDesgination;
    CurrentValueSubject<QString> stampedByCompany;
    // The stored name of the theme: "Blue" at first.
    CurrentValueSubject<QString> stampTheme;
    // Set by the screen just before save(); an empty picture at first.
    CurrentValueSubject<QImage> stampImage;
    // The preview's colours: a Blue at first.
    CurrentValueSubject<Themeable> theme;

    // The stamp to edit; none for a new one.
    std::optional<QString> stampNameToFetch;
    std::optional<QString> stampNameToDelete;

    // setUp() reads the stamp named stampNameToFetch (a new stamp reads
    // nothing); save() stores the fields under the action text, replacing a
    // stamp stored under it.
    void fetch() override;
    // Prints the action text on the console, then stores as above.
    std::optional<DatabaseError> save();
    // Whether saving now would replace a stored stamp other than the one
    // being edited: a stamp is stored under the action text and it is not
    // the stamp opened (re-saving a stamp under its own name is an update).
    bool replacesAnotherStamp() const;
    // `delete` in the pattern: removes nothing (stamps go through the list).
    void remove();

    // The fields of a stamp read: the action text from its name (not its
    // stampAction), absent texts as "", the theme name as read and, when it
    // names a stamp theme exactly, that theme; any other name keeps the
    // theme there is. The picture is not read: it is drawn afresh at each save.
    void apply(const Stamp &record) override;
    // The action text is both stampName and stampAction; the picture, laid on
    // white, is stored as JPEG (a JPEG of the transparent margins would be black).
    Stamp record() const override;
};
