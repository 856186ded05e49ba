/*
 * Keeps the app's files owner-only, through a process-wide creation mask for new files and a pass
 * that strips group and other access from existing ones.
 */
#include "PrivateFiles.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

unsigned PrivateFiles::useOwnerOnlyModes()
{
    return ::umask(077);
}

void PrivateFiles::restoreModes(unsigned mask)
{
    ::umask(mask);
}

bool PrivateFiles::restrict(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // Fails for a missing path or another user's item. lstat sees a link itself, which is then
    // refused below.
    if (::lstat(native.constData(), &info) != 0 || info.st_uid != ::getuid())
        return false;
    mode_t wanted = 0;
    if (S_ISDIR(info.st_mode))
        wanted = 0700;
    else if (S_ISREG(info.st_mode))
        wanted = 0600;
    else
        return false;
    // Only what others may reach is taken away; the owner keeps what they had.
    const mode_t mode = info.st_mode & 07777;
    if ((mode & 077) == 0 && (mode & 07000) == 0)
        return true;
    // Owner bits stay and the wanted ones are added, so a 0755 folder becomes 0700.
    return ::chmod(native.constData(), (mode & 0700) | (wanted & 0700)) == 0;
}

void PrivateFiles::restrictTree(const QString &root)
{
    // A root that cannot be made private is not walked.
    if (!restrict(root))
        return;
    QDirIterator items(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext())
        restrict(items.next());
}
