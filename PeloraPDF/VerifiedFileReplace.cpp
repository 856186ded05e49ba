/*
 * Writes a file through a private temporary and moves it onto the target only after it has been
 * synced, measured and checked. open or adopt supplies the temporary's descriptor, write appends
 * to it and keeps the first errno, and commit syncs, closes, runs the caller's check, then walks
 * from m_confinedTo to the target's folder by descriptor, refusing links, and renames or
 * hard-links the temporary into place. When the rename crosses file systems, placeByCopy first
 * copies the data beside the target under a hidden name. fail records the Failure kind, closes the
 * descriptor and unlinks the temporary, and the destructor removes any temporary that was not
 * committed.
 */
#include "VerifiedFileReplace.h"

#include "ProcessWideText.h"
#include "SystemErrorText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ProcessWideText &temporaryRootSetting()
{
    static ProcessWideText root;
    return root;
}

// Partial copies in a target's folder are named with a dot, a random base-36 number and this
// suffix, the shape isLeftoverName looks for.
constexpr const char *leftoverSuffix = ".pelora-partial";

QString errorText(int error)
{
    return SystemErrorText::of(error);
}

// O_NOFOLLOW together with O_DIRECTORY makes this fail when the name is a symbolic link; it also
// gives -1 for a missing name or a plain file.
int openFolderNoFollow(int at, const QByteArray &name)
{
    return ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isLinkAt(int at, const QByteArray &name)
{
    struct stat info {};
    return ::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The components of `path` below `root`, or none when path does not lie there.
std::optional<QStringList> componentsBelow(const QString &root, const QString &path)
{
    const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
    const QString cleanPath = QDir::cleanPath(QDir(path).absolutePath());
    if (cleanPath == cleanRoot)
        return QStringList();
    // The trailing slash keeps a sibling such as /ab from matching root /a, while / already ends
    // in one. Example: root /a with path /a/b/c gives [b, c], and /ab/c gives none.
    const QString prefix = cleanRoot == QLatin1String("/") ? cleanRoot : cleanRoot + QLatin1Char('/');
    if (!cleanPath.startsWith(prefix))
        return std::nullopt;
    return cleanPath.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

VerifiedFileReplace::SyncStep &syncStep()
{
    static VerifiedFileReplace::SyncStep step;
    return step;
}

int sync(int fd, VerifiedFileReplace::Synced what)
{
    const VerifiedFileReplace::SyncStep &step = syncStep();
    return step ? step(fd, what) : ::fsync(fd);
}

// Loops because write may take fewer bytes than asked for. EINTR retries, and a zero-byte write
// counts as EIO so the loop cannot spin; the failing errno goes to *cause.
bool writeAll(int fd, const char *data, qint64 size, int *cause)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *cause = errno;
            return false;
        }
        if (n == 0) {
            *cause = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

// Paths are made absolute and cleaned once here, so later prefix tests agree. An empty confinedTo
// means the target's own folder, so no folder is walked and only the target's name is checked.
VerifiedFileReplace::VerifiedFileReplace(const QString &target, const QString &confinedTo, const QString &kind)
    : m_target(QDir::cleanPath(QDir(target).absolutePath())),
      m_confinedTo(confinedTo.isEmpty() ? QFileInfo(m_target).absolutePath()
                                        : QDir::cleanPath(QDir(confinedTo).absolutePath())),
      m_kind(kind)
{
}

// Closes a descriptor that is still open and removes the temporary unless commit placed it.
VerifiedFileReplace::~VerifiedFileReplace()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
}

void VerifiedFileReplace::setTemporaryRoot(const QString &root)
{
    temporaryRootSetting().setValue(root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath()));
}

QString VerifiedFileReplace::temporaryRoot()
{
    const QString root = temporaryRootSetting().value();
    // The user id keeps users of one machine apart: with tempPath /tmp and uid 1000 this gives
    // /tmp/PeloraForms-1000.
    return root.isEmpty() ? QDir::tempPath() + QStringLiteral("/PeloraForms-%1").arg(::getuid()) : root;
}

QString VerifiedFileReplace::temporaryFolder(const QString &kind, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    const QString root = temporaryRoot();
    const QString folder = root + QLatin1Char('/') + kind;
    // A slash or a leading dot, as in "..", could reach outside the root, so such a kind is
    // refused before any folder is made.
    if (kind.isEmpty() || kind.contains(QLatin1Char('/')) || kind.startsWith(QLatin1Char('.'))) {
        why = QStringLiteral("“%1” is no name for a temporary folder.").arg(kind);
        return QString();
    }
    QDir().mkpath(folder);
    // Both folders are ours alone: no link, no one else's folder, private.
    for (const QString &path : {root, folder}) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid()) {
            why = QStringLiteral("The temporary folder %1 cannot be used: it is missing, a link or another "
                                 "user's.")
                      .arg(path);
            return QString();
        }
        // Only the permission bits are compared; a folder we own with any other mode is set back
        // to 0700.
        if ((info.st_mode & 07777) != 0700)
            ::chmod(QFile::encodeName(path).constData(), 0700);
    }
    return folder;
}

bool VerifiedFileReplace::isLeftoverName(const QString &fileName)
{
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(QLatin1String(leftoverSuffix));
}

std::optional<QString> VerifiedFileReplace::linkOnTheWay(const QString &root, const QString &path)
{
    const std::optional<QStringList> components = componentsBelow(root, path);
    // A path outside root comes back as itself, the same answer a link would give.
    if (!components)
        return QDir::cleanPath(path);
    QString walked = QDir::cleanPath(QDir(root).absolutePath());
    int folder = ::open(QFile::encodeName(walked).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return std::nullopt;
    std::optional<QString> link;
    for (const QString &component : *components) {
        const QByteArray name = QFile::encodeName(component);
        walked += QLatin1Char('/') + component;
        // Each component is tested for being a link before it is opened, so the first link met,
        // folder or final file, is the answer.
        if (isLinkAt(folder, name)) {
            link = walked;
            break;
        }
        // A missing name, or the final file, which cannot be opened as a folder, ends the walk
        // with no link found.
        const int next = openFolderNoFollow(folder, name);
        if (next < 0)
            break; // missing, or the file at the end
        ::close(folder);
        folder = next;
    }
    ::close(folder);
    return link;
}

bool VerifiedFileReplace::isDiskFullError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

QString VerifiedFileReplace::writeErrorText(const QString &path, int error)
{
    if (isDiskFullError(error))
        return QStringLiteral("There is not enough space on the disk to save %1. It was left as it was.").arg(path);
    return QStringLiteral("%1 could not be saved (%2). It was left as it was.").arg(path, errorText(error));
}

// Records the kind, hands the reason to a non-null error, then closes and unlinks the temporary so
// it does not outlive the failure. It always returns false, so callers return its result directly.
bool VerifiedFileReplace::fail(Failure failure, const QString &reason, QString *error)
{
    m_failure = failure;
    if (error)
        *error = reason;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
    m_temporaryPath.clear();
    return false;
}

bool VerifiedFileReplace::failWith(int cause, QString *error)
{
    return fail(isDiskFullError(cause) ? Failure::diskFull : Failure::other, writeErrorText(m_target, cause), error);
}

bool VerifiedFileReplace::open(QString *error)
{
    // Refused when a temporary is already open or the target was committed; going through fail,
    // the open temporary is also closed and removed.
    if (m_fd >= 0 || m_committed)
        return fail(Failure::other, QStringLiteral("The temporary file of %1 is open already.").arg(m_target), error);
    QString why;
    const QString folder = temporaryFolder(m_kind, &why);
    if (folder.isEmpty())
        return fail(Failure::other, why, error);
    // The target's extension stays, so a leftover tells what it was.
    const QString suffix = QFileInfo(m_target).suffix().left(8);
    const QByteArray dotted = suffix.isEmpty() ? QByteArray() : '.' + QFile::encodeName(suffix);
    QByteArray pattern = QFile::encodeName(folder) + "/XXXXXX" + dotted;
    // mkostemps replaces the six X's in pattern with a unique name and creates the file
    // exclusively; pattern then holds the name it made.
    const int fd = ::mkostemps(pattern.data(), int(dotted.size()), O_CLOEXEC);
    if (fd < 0)
        return failWith(errno, error);
    m_fd = fd;
    m_temporaryPath = QFile::decodeName(pattern);
    // These are reset so a new attempt after a failed one starts with clean counts.
    m_written = 0;
    m_writeError = 0;
    m_failure = Failure::none;
    return true;
}

bool VerifiedFileReplace::adopt(const QString &path, QString *error)
{
    if (m_fd >= 0 || m_committed)
        return fail(Failure::other, QStringLiteral("The temporary file of %1 is open already.").arg(m_target), error);
    // The path is recorded before the open, so any failure below unlinks the adopted file as well.
    m_temporaryPath = QDir::cleanPath(QDir(path).absolutePath());
    const int fd = ::open(QFile::encodeName(m_temporaryPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failWith(errno, error);
    m_fd = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(Failure::other, QStringLiteral("%1 is not a file.").arg(m_temporaryPath), error);
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // m_written stays 0 for an adopted file, so commit skips its length test and relies on the
    // check alone.
    m_written = 0;
    m_writeError = 0;
    m_failure = Failure::none;
    return true;
}

bool VerifiedFileReplace::write(const char *data, qint64 size)
{
    // Once one write has failed, every later write is refused, so no gap can hide between pieces;
    // commit then reports the stored errno.
    if (m_fd < 0 || m_writeError)
        return false;
    if (!writeAll(m_fd, data, size, &m_writeError))
        return false;
    m_written += size;
    return true;
}

int VerifiedFileReplace::openTargetFolder(QString *why, Failure *failure) const
{
    const QString folderPath = QFileInfo(m_target).absolutePath();
    const std::optional<QStringList> components = componentsBelow(m_confinedTo, folderPath);
    *failure = Failure::other;
    if (!components) {
        *why = QStringLiteral("%1 lies outside %2.").arg(m_target, m_confinedTo);
        return -1;
    }
    const QByteArray root = QFile::encodeName(m_confinedTo);
    // A missing top folder is made too, private like the ones below it.
    if (m_makesFolders && !QFileInfo::exists(m_confinedTo) && QDir().mkpath(m_confinedTo))
        ::chmod(root.constData(), 0700);
    int folder = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        *why = QStringLiteral("The folder %1 cannot be opened: %2").arg(m_confinedTo, errorText(errno));
        return -1;
    }
    QString walked = m_confinedTo;
    for (const QString &component : *components) {
        const QByteArray name = QFile::encodeName(component);
        walked += QLatin1Char('/') + component;
        // Each child is opened relative to its parent's descriptor without following links, so a
        // link swapped in between steps is met rather than followed.
        int next = openFolderNoFollow(folder, name);
        if (next < 0 && errno == ENOENT && m_makesFolders) {
            // EEXIST means the folder appeared meanwhile, so the open is simply retried.
            if (::mkdirat(folder, name.constData(), 0700) != 0 && errno != EEXIST) {
                const int cause = errno;
                *failure = isDiskFullError(cause) ? Failure::diskFull : Failure::other;
                *why = QStringLiteral("The folder %1 cannot be made: %2").arg(walked, errorText(cause));
                ::close(folder);
                return -1;
            }
            next = openFolderNoFollow(folder, name);
        }
        if (next < 0) {
            const int cause = errno;
            // The errno is saved first because fstatat may change it. A link is then reported as
            // Failure::link; anything else, including a missing folder when none are made, is
            // reported as other.
            if (isLinkAt(folder, name)) {
                *failure = Failure::link;
                *why = QStringLiteral("“%1” is a link to another place; PeloraForms writes nothing through links.")
                           .arg(walked);
            } else {
                *why = QStringLiteral("The folder %1 cannot be opened: %2").arg(walked, errorText(cause));
            }
            ::close(folder);
            return -1;
        }
        ::close(folder);
        folder = next;
    }
    // The caller owns this descriptor of the target's folder and must close it.
    return folder;
}

void VerifiedFileReplace::setSyncStepForTesting(SyncStep step)
{
    syncStep() = std::move(step);
}

bool VerifiedFileReplace::placeByCopy(int folder, const QByteArray &name, QString *error)
{
    // The temporary folder is on another disk: the copy is made beside the
    // target under a hidden name, then renamed within its folder.
    const QByteArray partial = '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + leftoverSuffix;
    const int in = ::open(QFile::encodeName(m_temporaryPath).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failWith(errno, error);
    const int out =
        ::openat(folder, partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        const int cause = errno;
        ::close(in);
        return failWith(cause, error);
    }
    int cause = 0;
    // Copies in 64 KiB chunks until read returns 0; any error stores its errno in cause and stops
    // the loop.
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            cause = errno;
            break;
        }
        if (n == 0 || !writeAll(out, buffer, n, &cause))
            break;
    }
    ::close(in);
    // The copy is synced before it is placed, so the target never names data that is still only in
    // cache.
    if (!cause && sync(out, Synced::copy) != 0)
        cause = errno;
    if (::close(out) != 0 && !cause)
        cause = errno;
    // When replacing, rename puts the copy over the target in one step; otherwise linkat fails
    // with EEXIST if the name is taken, so nothing is overwritten.
    int placed = -1;
    if (!cause) {
        if (m_replaces) {
            placed = ::renameat(folder, partial.constData(), folder, name.constData());
        } else {
            placed = ::linkat(folder, partial.constData(), folder, name.constData(), 0);
        }
        if (placed != 0)
            cause = errno;
    }
    ::unlinkat(folder, partial.constData(), 0);
    // The partial name is gone whichever way things went: rename used it, the link left the target
    // its own name, or a failure drops the copy.
    if (cause == EEXIST)
        return fail(Failure::exists,
                    QStringLiteral("An item named “%1” is there already.").arg(QFileInfo(m_target).fileName()), error);
    if (cause)
        return failWith(cause, error);
    ::unlink(QFile::encodeName(m_temporaryPath).constData());
    return true;
}

bool VerifiedFileReplace::commit(const Check &check, QString *error)
{
    if (m_fd < 0)
        return fail(Failure::other, QStringLiteral("Nothing was written for %1.").arg(m_target), error);
    if (m_writeError)
        return failWith(m_writeError, error);
    // The file is synced and stat'ed through its own descriptor before the close, so the size
    // compared is the size that reached the disk.
    if (sync(m_fd, Synced::file) != 0)
        return failWith(errno, error);
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        return failWith(errno, error);
    // Written here, every byte must be in the file; written by another
    // writer through the path, the check alone proves it.
    if (m_written > 0 && info.st_size != m_written)
        return fail(
            Failure::notWhole,
            QStringLiteral("“%1” was not saved: the new file came out shorter than written. It was left as it was.")
                .arg(QFileInfo(m_target).fileName()),
            error);
    // m_fd is cleared before close, so a failed close cannot lead fail or the destructor to close
    // the same number again.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return failWith(errno, error);
    // The caller's check reads the closed file by its path; an empty Check skips this step, and a
    // false result removes the temporary.
    if (check) {
        QString why;
        if (!check(m_temporaryPath, &why))
            return fail(Failure::notWhole,
                        QStringLiteral("“%1” was not saved: the new file is not whole (%2). It was left as it was.")
                            .arg(QFileInfo(m_target).fileName(), why),
                        error);
    }

    QString why;
    Failure failure = Failure::other;
    const int folder = openTargetFolder(&why, &failure);
    if (folder < 0)
        return fail(failure, why, error);
    const QByteArray name = QFile::encodeName(QFileInfo(m_target).fileName());
    struct stat existing {};
    // The existing item is stat'ed without following links: a link or a non-file is always
    // refused, and a regular file only when replacing is off; a missing name passes.
    if (::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        QString refusal;
        Failure kind = Failure::other;
        if (S_ISLNK(existing.st_mode)) {
            kind = Failure::link;
            refusal = QStringLiteral("“%1” is a link to another place; PeloraForms writes nothing through links.")
                          .arg(m_target);
        } else if (!S_ISREG(existing.st_mode)) {
            refusal = QStringLiteral("“%1” is not a file.").arg(m_target);
        } else if (!m_replaces) {
            kind = Failure::exists;
            refusal = QStringLiteral("An item named “%1” is there already.").arg(QFileInfo(m_target).fileName());
        }
        if (!refusal.isEmpty()) {
            ::close(folder);
            return fail(kind, refusal, error);
        }
    }
    const QByteArray temporary = QFile::encodeName(m_temporaryPath);
    // Both moves are relative to the walked folder's descriptor, so the name lands in that folder.
    // A link put in its path after the walk is not followed.
    int placed = m_replaces ? ::renameat(AT_FDCWD, temporary.constData(), folder, name.constData())
                            : ::linkat(AT_FDCWD, temporary.constData(), folder, name.constData(), 0);
    int cause = placed == 0 ? 0 : errno;
    if (placed == 0 && !m_replaces)
        ::unlink(temporary.constData());
    // EXDEV means the temporary lies on another file system. placeByCopy then places the data, and
    // when it fails it has already called fail.
    if (cause == EXDEV) {
        if (!placeByCopy(folder, name, error)) {
            ::close(folder);
            return false;
        }
        cause = 0;
    }
    if (cause) {
        ::close(folder);
        // EEXIST here comes from linkat when another item took the name after the fstatat check.
        if (cause == EEXIST)
            return fail(Failure::exists,
                        QStringLiteral("An item named “%1” is there already.").arg(QFileInfo(m_target).fileName()),
                        error);
        return failWith(cause, error);
    }
    // The rename itself reaches the disk with its folder.
    sync(folder, Synced::folder);
    ::close(folder);
    m_committed = true;
    // Clearing the path keeps the destructor from unlinking the temporary's name once it is
    // placed.
    m_temporaryPath.clear();
    m_failure = Failure::none;
    return true;
}
