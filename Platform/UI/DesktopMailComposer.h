#pragma once

#include "MailComposer.h"

#include <QStringList>

#include <functional>
#include <optional>

// The desktop's mail composer: the message goes to the person's mail client
// through `xdg-email` (XdgEmailCommand), started as a program with
// arguments. Mail can be sent when xdg-email is installed and the desktop
// names a handler for mailto: links (`xdg-mime query default
// x-scheme-handler/mailto` answers a non-empty line).
class DesktopMailComposer : public MailComposer {
public:
    using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
    // Runs a program and gives what it printed, or none when it could not run.
    using ProcessQuery = std::function<std::optional<QString>(const QString &program, const QStringList &arguments)>;

    // Tests pass a starter and a query that record or answer instead of
    // running programs, and say where the programs are ("" for missing).
    // By default the programs are looked up on PATH and run for real.
    DesktopMailComposer(ProcessStarter starter = {}, ProcessQuery query = {},
                        std::optional<QString> xdgEmailPath = std::nullopt,
                        std::optional<QString> xdgMimePath = std::nullopt);

    bool canSendMail() override;
    void compose(ViewController *presenter, const MailMessage &message, Completion completion) override;

    // The arguments of the handler query.
    static QStringList mailtoHandlerQuery()
    {
        return {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")};
    }

private:
    QString xdgEmail() const;
    QString xdgMime() const;

    ProcessStarter m_starter;
    ProcessQuery m_query;
    std::optional<QString> m_xdgEmailPath;
    std::optional<QString> m_xdgMimePath;
};
