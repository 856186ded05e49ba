/*
 * Resolves the app's folders. With a root set (PELORAFORMS_ROOT, read at first use, or setRoot),
 * each folder is a fixed subfolder of that root; otherwise Documents comes from QStandardPaths and
 * the others from XDG variables, each ending in "PeloraForms". A mutex guards the root, so a read
 * on any thread sees either the old root or the new one.
 */
#include "AppPaths.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace {

std::mutex &rootMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString &rootStorage()
{
    // The variable is read once, on the first use; later changes to it aren't seen.
    static QString root = qEnvironmentVariable("PELORAFORMS_ROOT");
    return root;
}

QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    QString base = qEnvironmentVariable(variable);
    // An unset or relative XDG value falls back: with XDG_DATA_HOME unset, the result is
    // "$HOME/.local/share/PeloraForms".
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
    return QDir::cleanPath(base + QStringLiteral("/PeloraForms"));
}

} // namespace

QString AppPaths::root()
{
    std::lock_guard lock(rootMutex());
    return rootStorage();
}

void AppPaths::setRoot(const QString &root)
{
    std::lock_guard lock(rootMutex());
    // A relative root is made absolute against the current folder, so "run/../data" becomes
    // "<current>/data".
    rootStorage() = root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath());
}

QString AppPaths::documents()
{
    const QString r = root();
    if (!r.isEmpty())
        return r + QStringLiteral("/Documents");
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(docs + QStringLiteral("/PeloraForms"));
}

QString AppPaths::applicationSupport()
{
    const QString r = root();
    if (!r.isEmpty())
        return r + QStringLiteral("/Application Support");
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString AppPaths::caches()
{
    const QString r = root();
    if (!r.isEmpty())
        return r + QStringLiteral("/Caches");
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString AppPaths::temporaries()
{
    return caches() + QStringLiteral("/Temporary");
}

QString AppPaths::previews()
{
    return caches() + QStringLiteral("/Preview");
}

bool AppPaths::ensureFolder(const QString &path)
{
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(path))
        return false;
    // Also a folder an older version made readable to others.
    PrivateFiles::restrict(path);
    return true;
}
