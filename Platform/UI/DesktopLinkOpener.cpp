/*
 * Hands web addresses to the browser through xdg-open, run by a replaceable starter whose default
 * uses Qt's desktop services when xdg-open is not on PATH.
 */
#include "DesktopLinkOpener.h"

#include <QDebug>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

DesktopLinkOpener::DesktopLinkOpener(ProcessStarter starter) : m_starter(std::move(starter))
{
    if (!m_starter) {
        m_starter = [](const QString &program, const QStringList &arguments) {
            if (!QStandardPaths::findExecutable(program).isEmpty())
                return QProcess::startDetached(program, arguments);
            // StrictMode makes a malformed address invalid instead of repaired, so openUrl refuses
            // it.
            return arguments.size() == 1 && QDesktopServices::openUrl(QUrl(arguments.first(), QUrl::StrictMode));
        };
    }
}

bool DesktopLinkOpener::openLink(const QUrl &url)
{
    if (!isWebLink(url)) {
        qWarning().noquote() << "Not opened: only http and https addresses are handed to the browser";
        return false;
    }
    // Encoded, so that xdg-open reads it as one address and nothing else.
    const QString address = QString::fromLatin1(url.toEncoded());
    // An address starting with a dash could be taken by xdg-open as an option, so it is refused.
    if (address.startsWith(QLatin1Char('-')))
        return false;
    const bool started = m_starter(QStringLiteral("xdg-open"), {address});
    if (!started)
        qWarning().noquote() << "No browser could be started for" << url.toDisplayString(QUrl::RemoveQuery);
    return started;
}
