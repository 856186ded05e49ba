#pragma once

#include "LinkOpener.h"

#include <QStringList>

#include <functional>

// The desktop's browser: `xdg-open <address>` as a program with one argument
// (never a shell line), or Qt's desktop services where xdg-open is missing.
class DesktopLinkOpener : public LinkOpener {
public:
    using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // Tests pass a starter that records instead of starting a process.
    explicit DesktopLinkOpener(ProcessStarter starter = {});

    bool openLink(const QUrl &url) override;

private:
    ProcessStarter m_starter;
};
