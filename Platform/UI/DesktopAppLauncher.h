#pragma once

#include "DefaultAppLauncher.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's "Open with…": `xdg-open <file>` as a program with one
// argument (never a shell line), or Qt's desktop services where xdg-open is
// missing. The other application gets a copy in Caches/"Open with", so the
// app may delete its own file at once (a preview file, an exported
// workbook) while the other one is still starting. Copies older than a day
// are cleared on the next hand-off. A folder is opened where it is.
class DesktopAppLauncher : public DefaultAppLauncher {
public:
    using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // Tests pass a starter that records instead of starting a process. The
    // default one starts the program detached, found on PATH.
    explicit DesktopAppLauncher(ProcessStarter starter = {});

    bool openFile(const QString &path) override;

    // The folder of the copies handed to other applications.
    static QString handOffFolder();
    // A copy of the data under the file name in a fresh folder of its own
    // inside handOffFolder(); none when it cannot be written.
    static std::optional<QString> handOff(const QByteArray &data, const QString &fileName);
    static std::optional<QString> handOffCopy(const QString &path);

private:
    ProcessStarter m_starter;
};
