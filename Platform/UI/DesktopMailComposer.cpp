#include "DesktopMailComposer.h"

#include "XdgEmailCommand.h"

#include <QDebug>
#include <QProcess>
#include <QStandardPaths>

DesktopMailComposer::DesktopMailComposer(ProcessStarter starter, ProcessQuery query,
                                         std::optional<QString> xdgEmailPath, std::optional<QString> xdgMimePath)
    : m_starter(std::move(starter)), m_query(std::move(query)), m_xdgEmailPath(std::move(xdgEmailPath)),
      m_xdgMimePath(std::move(xdgMimePath))
{
    if (!m_starter) {
        m_starter = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
    }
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

void DesktopMailComposer::compose(ViewController *, const MailMessage &message, Completion completion)
{
    const auto finish = [&](bool handed, const QString &error) {
        if (!handed)
            qWarning().noquote() << "Mail not handed to the mail client:" << error;
        if (completion)
            completion(handed, error);
    };
    QString problem;
    const std::optional<QStringList> arguments = XdgEmailCommand::arguments(message, &problem);
    if (!arguments) {
        finish(false, problem);
        return;
    }
    const QString email = xdgEmail();
    if (email.isEmpty()) {
        finish(false, QStringLiteral("No mail client is set up on this computer."));
        return;
    }
    if (!m_starter(email, *arguments)) {
        finish(false, QStringLiteral("The mail client could not be started."));
        return;
    }
    finish(true, QString());
}
