#pragma once

#include <QString>

#include <functional>
#include <optional>

// The one way a file the person keeps (a PDF, a workbook) is written or
// replaced. The new content goes to a private temporary file, in a folder of
// its own kind below the temporary root, never into the person's folder.
// Every write is checked, the file is synced and closed, then proven whole by
// the caller's check (a PDF reopened and its pages counted, a workbook's
// archive read through). Only then is it renamed onto the target, once, and
// the target's folder synced. Until that rename the target stays byte for
// byte as it was; whatever fails, the temporary goes and the reason stays.
//
// Nothing is written through a symbolic link: the target and every folder
// from `confinedTo` down to it must be the items themselves, or the write is
// refused. The folders are walked by descriptor, so a link put in place
// meanwhile is met as well; a link at the target's name is never followed.
class VerifiedFileReplace {
public:
    // Proves the finished temporary file whole; false with the reason when not.
    using Check = std::function<bool(const QString &temporaryPath, QString *error)>;

    enum class Failure {
        none,
        diskFull, // no space left (or over the size limit): nothing was replaced
        link,     // the target or a folder on the way is a symbolic link
        exists,   // the target's name is taken and may not be replaced
        notWhole, // the check found the new file incomplete
        other,
    };

    // target: the file to write. confinedTo: a folder above it (the
    // Documents folder) below which no link is followed; empty means the
    // target's own folder. kind: the temporary folder's name ("pdf", "xlsx").
    VerifiedFileReplace(const QString &target, const QString &confinedTo, const QString &kind);
    ~VerifiedFileReplace();
    VerifiedFileReplace(const VerifiedFileReplace &) = delete;
    VerifiedFileReplace &operator=(const VerifiedFileReplace &) = delete;

    // An existing file of the target's name is replaced (the default) or
    // kept, which makes the commit fail with Failure::exists.
    void setReplacesExisting(bool replaces) { m_replaces = replaces; }
    // Missing folders between confinedTo and the target are made (private).
    void setMakesFolders(bool makes) { m_makesFolders = makes; }

    // Makes the private temporary file (mode 0600).
    bool open(QString *error);
    // Takes a file another writer made by its path (a workbook writer, a
    // document built in a private folder) as the temporary file instead;
    // it goes like one when the commit fails.
    bool adopt(const QString &path, QString *error);
    QString temporaryPath() const { return m_temporaryPath; }
    QString target() const { return m_target; }
    // Writes all of it; false from the first failed write on.
    bool write(const char *data, qint64 size);
    // Syncs, closes, checks and renames. False, with the reason, when the
    // target was left as it was.
    bool commit(const Check &check, QString *error);
    Failure failure() const { return m_failure; }

    // The folder for temporaries of every kind; the app sets it to a private
    // folder of its caches at start. Unset, a private folder of the system's
    // temporary folder is used.
    static void setTemporaryRoot(const QString &root);
    static QString temporaryRoot();
    // The private folder (0700) of one kind, made when missing; empty, with
    // the reason, when it cannot be made or is not a folder of its own.
    static QString temporaryFolder(const QString &kind, QString *error = nullptr);
    // Whether a file name is that of a copy left by an interrupted write in
    // a target's folder (only when the temporary folder lies on another disk).
    static bool isLeftoverName(const QString &fileName);

    // What a sync is of: the new file before the check, the copy made beside
    // the target (temporaries on another disk) before its rename, the
    // target's folder after the rename.
    enum class Synced { file, copy, folder };
    // Syncs the item behind the descriptor; 0, or -1 with errno set.
    using SyncStep = std::function<int(int fd, Synced what)>;
    // Replaces fsync (tests watch the syncs, or make a disk that loses data);
    // empty puts fsync back.
    static void setSyncStepForTesting(SyncStep step);

    // The first item from `root` down to `path` (path included) that is a
    // symbolic link; none when there is none. Missing items end the walk.
    static std::optional<QString> linkOnTheWay(const QString &root, const QString &path);
    // A sentence for a failed write of the file.
    static QString writeErrorText(const QString &path, int error);
    static bool isDiskFullError(int error);

private:
    bool fail(Failure failure, const QString &reason, QString *error);
    bool failWith(int cause, QString *error);
    int openTargetFolder(QString *why, Failure *failure) const;
    bool placeByCopy(int folder, const QByteArray &name, QString *error);

    QString m_target;
    QString m_confinedTo;
    QString m_kind;
    QString m_temporaryPath;
    bool m_replaces = true;
    bool m_makesFolders = false;
    int m_fd = -1;
    int m_writeError = 0;
    qint64 m_written = 0;
    bool m_committed = false;
    Failure m_failure = Failure::none;
};
