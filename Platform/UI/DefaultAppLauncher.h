#pragma once

#include <QString>

#include <memory>

// "Open with…": hands a file to the desktop's default application for its
// type. The app reaches the one in use through shared(); tests install a
// recording fake with setShared() (null goes back to the desktop's).
class DefaultAppLauncher {
public:
    virtual ~DefaultAppLauncher();

    // False when nothing could be started for the file.
    virtual bool openFile(const QString &path) = 0;

    static DefaultAppLauncher &shared();
    static void setShared(std::shared_ptr<DefaultAppLauncher> launcher);
};
