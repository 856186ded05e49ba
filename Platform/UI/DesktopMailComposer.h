#pragma once

#include "MailComposer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's mail composer: the message goes to the person's mail client
// through `xdg-email` (XdgEmailCommand), started as a program with
// arguments. Mail can be sent when xdg-email is installed and the desktop
// names a handler for mailto: links (`xdg-mime query default
// x-scheme-handler/mailto` answers a non-empty line).
//
// The message counts as handed on when xdg-email ends well, or is still
// running handOverSeconds later (some mail programs keep it waiting until
// they are closed). When it fails (no program for mailto: links, a message
// too large for the mail program's command line, …) the completion says
// why, from its exit status and the last line it wrote.
//
// xdg-email may start the mail program as its own child, which stays when
// xdg-email ends and inherits what it has: so it runs in a session of its
// own, its error output goes to a private file and never to a pipe, and
// nothing ends it when the app or the composer goes.
class DesktopMailComposer : public MailComposer {
public:
    // How a program run ended, as far as the composer waits for it.
    struct ProgramEnd {
        enum class Kind { notStarted, exited, crashed, stillRunning };
        Kind kind = Kind::exited;
        int exitCode = 0;
        // What it wrote on its error output (the last few KB), or why it
        // did not start.
        QString message;
    };
    // Starts a program with arguments (never through a shell); `ended` runs
    // once, on the main thread.
    using ProcessRunner = std::function<void(const QString &program, const QStringList &arguments,
                                             std::function<void(ProgramEnd)> ended)>;
    // Runs a program and gives what it printed, or none when it could not run.
    using ProcessQuery = std::function<std::optional<QString>(const QString &program, const QStringList &arguments)>;

    // Tests pass a runner and a query that record or answer instead of
    // running programs, and say where the programs are ("" for missing).
    // By default the programs are looked up on PATH and run for real.
    DesktopMailComposer(ProcessRunner runner = {}, ProcessQuery query = {},
                        std::optional<QString> xdgEmailPath = std::nullopt,
                        std::optional<QString> xdgMimePath = std::nullopt);

    bool canSendMail() override;
    void compose(ViewController *presenter, const MailMessage &message, Completion completion) override;

    // The arguments of the handler query.
    static QStringList mailtoHandlerQuery()
    {
        return {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")};
    }
    static constexpr double handOverSeconds = 10;
    // Why the message was not handed on; none when it was.
    static std::optional<QString> failure(const ProgramEnd &end);

private:
    QString xdgEmail() const;
    QString xdgMime() const;

    ProcessRunner m_runner;
    ProcessQuery m_query;
    std::optional<QString> m_xdgEmailPath;
    std::optional<QString> m_xdgMimePath;
};
