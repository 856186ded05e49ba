#include "DesktopMailComposer.h"

#include "AppPaths.h"
#include "MainScheduler.h"
#include "SystemErrorText.h"
#include "XdgEmailCommand.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Enough of what a failing program writes to say why; it may write on for
// as long as it runs (a mail program started by it writes there too).
constexpr qsizetype keptErrorOutput = 4096;
// A line of it shown to the person: a mailto: link may run to many KB.
constexpr qsizetype shownErrorLine = 200;

// Where the program's error output goes: a private file, unlinked at once,
// never a pipe. The mail program it starts inherits that output and may
// write to it long after it ended; a pipe whose reader is gone would kill
// the mail program (SIGPIPE) with the mail being written. -1 when none can
// be made: the output then goes nowhere.
int errorOutputFile()
{
    const QString folder = AppPaths::temporaries() + QStringLiteral("/mail");
    if (!AppPaths::ensureFolder(folder))
        return -1;
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/xdg-email-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

// The last few KB written to the file so far.
QByteArray lastOutput(int fd)
{
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return {};
    const qsizetype wanted = qsizetype(std::min<off_t>(info.st_size, keptErrorOutput));
    QByteArray bytes(wanted, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), size_t(wanted), info.st_size - wanted);
    bytes.resize(got > 0 ? qsizetype(got) : 0);
    return bytes;
}

// Starts the program in a session of its own, as a detached program starts:
// no pipe to the app, nothing that ends with it (a terminal's Ctrl-C or
// hang-up included). Its pid, or -1 with the cause in *cause.
pid_t spawn(const QString &program, const QStringList &arguments, int errorOutput, int *cause)
{
    QByteArrayList words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errorOutput >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, errorOutput, STDERR_FILENO);
    else
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else the app holds, nor a pipe it was handed at its own start.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // A program starts with SIGPIPE as the system sets it (the app may
    // ignore it, and a program inherits that) and no signal blocked.
    sigset_t none;
    sigset_t restored;
    sigemptyset(&none);
    sigemptyset(&restored);
    sigaddset(&restored, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &restored);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    *cause = ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return *cause == 0 ? pid : -1;
}

// A descriptor that turns readable when the process ends, or -1. Called
// through syscall: Debian 12's C library declares pidfd_open without C
// linkage for C++.
int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

// One run of the program, kept by the application until the program ends:
// it may outlive the screen that mailed. The program itself is never ended
// from here, not even when the app quits.
class Run : public QObject {
public:
    Run(pid_t pid, int errorOutput, std::function<void(DesktopMailComposer::ProgramEnd)> ended)
        : QObject(QCoreApplication::instance()), m_pid(pid), m_errorOutput(errorOutput), m_ended(std::move(ended))
    {
        // Told of its end through a descriptor that turns readable then; a
        // kernel without one is asked every tenth of a second.
        m_pidfd = openPidfd(pid);
        if (m_pidfd >= 0) {
            auto *notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, &Run::reap);
        } else {
            auto *poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, &Run::reap);
            poll->start(100);
        }
        MainScheduler::after(DesktopMailComposer::handOverSeconds, this, [this] {
            report({DesktopMailComposer::ProgramEnd::Kind::stillRunning, 0, {}});
        });
    }
    ~Run() override
    {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
        if (m_errorOutput >= 0)
            ::close(m_errorOutput);
    }

private:
    void reap()
    {
        if (m_pid < 0)
            return;
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == 0 || (done < 0 && errno == EINTR))
            return;
        m_pid = -1;
        using Kind = DesktopMailComposer::ProgramEnd::Kind;
        if (done < 0)
            report({Kind::crashed, 0, {}});
        else if (WIFEXITED(status))
            report({Kind::exited, WEXITSTATUS(status), QString::fromLocal8Bit(lastOutput(m_errorOutput))});
        else
            report({Kind::crashed, 0, QString::fromLocal8Bit(lastOutput(m_errorOutput))});
        deleteLater();
    }
    void report(DesktopMailComposer::ProgramEnd end)
    {
        if (auto callback = std::exchange(m_ended, nullptr))
            callback(std::move(end));
    }

    pid_t m_pid;
    int m_pidfd = -1;
    int m_errorOutput;
    std::function<void(DesktopMailComposer::ProgramEnd)> m_ended;
};

// Runs the program until it ends; reports its end, or that it still runs
// after handOverSeconds.
void runProgram(const QString &program, const QStringList &arguments,
                std::function<void(DesktopMailComposer::ProgramEnd)> ended)
{
    const int errorOutput = errorOutputFile();
    int cause = 0;
    const pid_t pid = spawn(program, arguments, errorOutput, &cause);
    if (pid < 0) {
        if (errorOutput >= 0)
            ::close(errorOutput);
        ended({DesktopMailComposer::ProgramEnd::Kind::notStarted, 0,
               QStringLiteral("execve: ") + SystemErrorText::of(cause)});
        return;
    }
    new Run(pid, errorOutput, std::move(ended));
}

// The last line a program wrote, short enough for an alert.
QString lastLine(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString line = lines.isEmpty() ? QString() : lines.last().simplified();
    if (line.size() > shownErrorLine)
        line = line.left(shownErrorLine) + QStringLiteral("…");
    return line;
}

} // namespace

DesktopMailComposer::DesktopMailComposer(ProcessRunner runner, ProcessQuery query, std::optional<QString> xdgEmailPath,
                                         std::optional<QString> xdgMimePath)
    : m_runner(std::move(runner)), m_query(std::move(query)), m_xdgEmailPath(std::move(xdgEmailPath)),
      m_xdgMimePath(std::move(xdgMimePath))
{
    if (!m_runner)
        m_runner = runProgram;
    if (!m_query) {
        // A local lookup that answers at once; the limit only keeps a broken
        // installation from holding the screen.
        m_query = [](const QString &program, const QStringList &arguments) -> std::optional<QString> {
            QProcess process;
            process.start(program, arguments);
            if (!process.waitForFinished(2000) || process.exitStatus() != QProcess::NormalExit) {
                process.kill();
                process.waitForFinished(500);
                return std::nullopt;
            }
            if (process.exitCode() != 0)
                return std::nullopt;
            return QString::fromLocal8Bit(process.readAllStandardOutput());
        };
    }
}

QString DesktopMailComposer::xdgEmail() const
{
    return m_xdgEmailPath ? *m_xdgEmailPath : QStandardPaths::findExecutable(XdgEmailCommand::program());
}

QString DesktopMailComposer::xdgMime() const
{
    return m_xdgMimePath ? *m_xdgMimePath : QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
}

bool DesktopMailComposer::canSendMail()
{
    const QString email = xdgEmail();
    const QString mime = xdgMime();
    if (email.isEmpty() || mime.isEmpty())
        return false;
    const std::optional<QString> handler = m_query(mime, mailtoHandlerQuery());
    return handler && !handler->trimmed().isEmpty();
}

std::optional<QString> DesktopMailComposer::failure(const ProgramEnd &end)
{
    switch (end.kind) {
    case ProgramEnd::Kind::stillRunning:
        return std::nullopt;
    case ProgramEnd::Kind::notStarted:
        return QStringLiteral("The mail client could not be started (%1).").arg(end.message);
    case ProgramEnd::Kind::crashed:
        return QStringLiteral("The mail program stopped before it took the message.");
    case ProgramEnd::Kind::exited:
        break;
    }
    if (end.exitCode == 0)
        return std::nullopt;
    const QString said = lastLine(end.message);
    return QStringLiteral("The mail program did not take the message (%1 ended with code %2%3).")
        .arg(XdgEmailCommand::program())
        .arg(end.exitCode)
        .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said);
}

void DesktopMailComposer::compose(ViewController *, const MailMessage &message, Completion completion)
{
    const auto finish = [completion](const std::optional<QString> &error) {
        if (error)
            qWarning().noquote() << "Mail not handed to the mail client:" << *error;
        if (completion)
            completion(!error, error.value_or(QString()));
    };
    QString problem;
    const std::optional<QStringList> arguments = XdgEmailCommand::arguments(message, &problem);
    if (!arguments) {
        finish(problem);
        return;
    }
    const QString email = xdgEmail();
    if (email.isEmpty()) {
        finish(QStringLiteral("No mail client is set up on this computer."));
        return;
    }
    m_runner(email, *arguments, [finish](const ProgramEnd &end) { finish(failure(end)); });
}
