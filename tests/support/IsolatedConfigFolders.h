#pragma once

// Points the user's and the system's configuration folders (XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS) at empty temporary ones while it lives, so no real
// setting of this machine leaks into a test.
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

class IsolatedConfigFolders {
public:
    IsolatedConfigFolders() : m_home(qgetenv("XDG_CONFIG_HOME")), m_dirs(qgetenv("XDG_CONFIG_DIRS"))
    {
        qputenv("XDG_CONFIG_HOME", userConfig.path().toUtf8());
        qputenv("XDG_CONFIG_DIRS", systemConfig.path().toUtf8());
    }
    ~IsolatedConfigFolders()
    {
        restore("XDG_CONFIG_HOME", m_home);
        restore("XDG_CONFIG_DIRS", m_dirs);
    }
    IsolatedConfigFolders(const IsolatedConfigFolders &) = delete;
    IsolatedConfigFolders &operator=(const IsolatedConfigFolders &) = delete;

    QTemporaryDir userConfig;
    QTemporaryDir systemConfig;

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_home;
    QByteArray m_dirs;
};
