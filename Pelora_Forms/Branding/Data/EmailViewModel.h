#pragma once

#include "CurrentValueSubject.h"
#include "Email.h"
#include "EmailInteractor.h"
#include "SingleRecordViewModel.h"

#include <QString>

#include <memory>
#include <optional>

// The e-mail defaults screen's data: subject, recipients, copy recipients and
// body, each "" at first. The published fields are subjects: the screen shows
// each value they send and sends what the person types (a two-way binding).
class EmailViewModel : public SingleRecordViewModel<EmailInteractor, Email> {
public:
    EmailViewModel();

    CurrentValueSubject<QString> subject;
    CurrentValueSubject<QString> emailTo;
    CurrentValueSubject<QString> emailCC;
    CurrentValueSubject<QString> emailBody;

    // Nothing sets these: the store reads "Id" and deletes nothing.
    std::optional<QString> emailToFetch;
    std::optional<QString> emailToDelete;

    // setUp() reads the stored defaults; save() stores the four texts exactly
    // as they are (empty stays empty, nothing is trimmed or checked) as the
    // one record "Id".
    void fetch() override;
    // `delete` in the pattern: removes nothing; nothing calls it.
    void remove();

    // The fields of a record read, absent ones as "".
    void apply(const Email &record) override;
    Email record() const override;
};
