/*
 * Builds the xdg-email argument list for a message. It refuses the message, with a reason, when an
 * address holds a control character, when To and Cc together exceed maximumRecipients, or when an
 * attachment is not an existing file.
 */
#include "XdgEmailCommand.h"

#include <QFileInfo>

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

std::optional<QStringList> XdgEmailCommand::arguments(const MailMessage &message, QString *problem)
{
    // Stores the reason when the caller asked for one and yields no list; every refusal goes
    // through it.
    const auto refuse = [&](const QString &why) -> std::optional<QStringList> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // The values are UTF-8 already; without this xdg-email re-encodes them
    // from the locale's character set.
    QStringList arguments{QStringLiteral("--utf8")};
    // Counts only the addresses kept, so blank ones do not count toward the limit; e.g. 499 To and
    // 2 Cc give 501, and the message is refused.
    qsizetype recipients = 0;
    const auto addAddresses = [&](const QString &option, const QStringList &addresses) -> bool {
        for (const QString &raw : addresses) {
            const QString address = raw.trimmed();
            if (address.isEmpty())
                continue;
            if (hasControlCharacter(address)) {
                // simplified() turns line breaks and tabs in the address into single spaces, so
                // the reason shows on one line.
                refuse(QStringLiteral("The address “%1” is not an e-mail address.").arg(address.simplified()));
                return false;
            }
            arguments << option << address;
            ++recipients;
        }
        return true;
    };
    // To is checked first; a refused To address stops before Cc is looked at, and its reason is
    // the one kept.
    if (!addAddresses(QStringLiteral("--to"), message.to) || !addAddresses(QStringLiteral("--cc"), message.cc))
        return std::nullopt;
    if (recipients > maximumRecipients)
        return refuse(QStringLiteral("A mail can go to at most %1 addresses (To and Cc together); this one has %2. "
                                     "Please send it to fewer at a time, or to a mailing list.")
                          .arg(maximumRecipients)
                          .arg(recipients));
    // A subject is one line.
    const QString subject = message.subject.simplified();
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    for (const QString &path : message.attachments) {
        // isFile() is false for a directory as well as for a missing path, so both are refused; a
        // kept path goes to xdg-email in absolute form.
        const QFileInfo file(path);
        if (!file.isFile())
            return refuse(QStringLiteral("The attachment “%1” does not exist.").arg(file.fileName()));
        arguments << QStringLiteral("--attach") << file.absoluteFilePath();
    }
    return arguments;
}
