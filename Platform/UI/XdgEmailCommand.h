#pragma once

#include "MailMessage.h"

#include <QString>
#include <QStringList>

#include <optional>

// The argument list of `xdg-email` for a message, to be run as a program
// with arguments, never through a shell. Every value goes after its own
// option (--to, --cc, --subject, --body, --attach), so no value can be
// taken for an option or for a mailto: address of its own; xdg-email
// percent-encodes each. Empty addresses and an empty subject or body are
// left out (xdg-email refuses empty values).
class XdgEmailCommand {
public:
    XdgEmailCommand() = delete;

    static QString program() { return QStringLiteral("xdg-email"); }
    // None, with the reason in `problem`, when the message cannot be handed
    // over: an address holding a line break or other control character
    // (it could add header lines), more than maximumRecipients addresses, or
    // an attachment that is no file.
    static std::optional<QStringList> arguments(const MailMessage &message, QString *problem = nullptr);
    // To and Cc together. xdg-email hands the whole message on as one mailto:
    // link, which a command line holds only up to 128 KB; mail services take
    // no more than a few hundred recipients a message either.
    static constexpr int maximumRecipients = 500;
};
