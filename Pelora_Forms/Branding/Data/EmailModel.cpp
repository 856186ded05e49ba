/*
 * Reads the e-mail defaults record "Id" from a new local store on every call and turns its fields
 * into mail texts and address lists.
 */
#include "EmailModel.h"

#include "EmailLocalStore.h"

namespace {

std::optional<Email> stored()
{
    return EmailLocalStore().fetch(QStringLiteral("Id"));
}

QStringList split(const std::optional<QString> &addresses)
{
    if (!addresses || addresses->isEmpty())
        return {};
    // No trimming: "a@x, b@y" gives "a@x" and " b@y", and a trailing comma adds an empty entry.
    return addresses->split(QLatin1Char(','));
}

} // namespace

QString EmailModel::subject()
{
    const std::optional<Email> email = stored();
    return email ? email->subject.value_or(QString()) : QString();
}

QStringList EmailModel::emailTo()
{
    const std::optional<Email> email = stored();
    return split(email ? email->emailTo : std::nullopt);
}

QStringList EmailModel::emailCC()
{
    const std::optional<Email> email = stored();
    return split(email ? email->emailCC : std::nullopt);
}

QString EmailModel::emailBody()
{
    const std::optional<Email> email = stored();
    return email ? email->emailBody.value_or(QString()) : QString();
}
