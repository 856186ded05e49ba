#pragma once

#include <QString>
#include <QTemporaryDir>

// Puts Documents, Application Support and Caches under a fresh temporary
// folder for the lifetime of the object, then restores the previous root.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot &) = delete;
    TempRoot &operator=(const TempRoot &) = delete;

    QString path() const { return m_dir.path(); }
    QString documents() const;
    QString applicationSupport() const;

private:
    QTemporaryDir m_dir;
    QString m_previousRoot;
};
