#include "DesktopMailComposer.h"

#include "MainScheduler.h"
#include "XdgEmailCommand.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <utility>

namespace {

// Enough of what a failing program writes to say why; it may write on for
// as long as it runs (a mail program started by it writes there too).
constexpr qsizetype keptErrorOutput = 4096;
// A line of it shown to the person: a mailto: link may run to many KB.
constexpr qsizetype shownErrorLine = 200;

// Runs the program, reading what it writes on its error output, until it
// ends; reports its end, or that it still runs after handOverSeconds.
void runProgram(const QString &program, const QStringList &arguments,
                std::function<void(DesktopMailComposer::ProgramEnd)> ended)
{
    struct Run {
        std::function<void(DesktopMailComposer::ProgramEnd)> ended;
        QByteArray errorOutput;
        void report(DesktopMailComposer::ProgramEnd end)
        {
            if (auto callback = std::exchange(ended, nullptr))
                callback(std::move(end));
        }
    };
    auto run = std::make_shared<Run>();
    run->ended = std::move(ended);
    // Kept by the application until the program ends: it may outlive the
    // screen that mailed, and its output is read for as long as it runs.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::readyReadStandardError, process, [run, process] {
        run->errorOutput += process->readAllStandardError();
        if (run->errorOutput.size() > keptErrorOutput)
            run->errorOutput = run->errorOutput.right(keptErrorOutput);
    });
    QObject::connect(process, &QProcess::finished, process, [run, process](int code, QProcess::ExitStatus status) {
        run->errorOutput += process->readAllStandardError();
        using Kind = DesktopMailComposer::ProgramEnd::Kind;
        run->report({status == QProcess::NormalExit ? Kind::exited : Kind::crashed, code,
                     QString::fromLocal8Bit(run->errorOutput.right(keptErrorOutput))});
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [run, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        run->report({DesktopMailComposer::ProgramEnd::Kind::notStarted, 0, process->errorString()});
        process->deleteLater();
    });
    MainScheduler::after(DesktopMailComposer::handOverSeconds, process, [run] {
        run->report({DesktopMailComposer::ProgramEnd::Kind::stillRunning, 0, {}});
    });
    process->start();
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
