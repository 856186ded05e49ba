// The one way a kept file is replaced: whole or not at all, never through a
// link, nothing left behind.
#include "VerifiedFileReplace.h"
#include "FileSizeLimit.h"
#include "PDFDocumentFile.h"
#include "PDFRendererContext.h"
#include "PDFTestSupport.h"
#include "PDFTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <iostream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Failure = VerifiedFileReplace::Failure;

// Uses lstat, so for a link it reports the link's own mode, not the mode of what it points to.
// Masks to the permission, setuid, setgid and sticky bits. Returns -1 when the path does not
// exist.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The target lies at Documents/PDF/Site/Form.pdf below documents(). outside() is a folder under
// the temporary path, away from documents(), where the link cases lead.
class VerifiedFileReplaceTest : public PDFTestBase {
protected:
    QString folder() const { return documents() + QStringLiteral("/PDF/Site"); }
    QString target() const { return folder() + QStringLiteral("/Form.pdf"); }
    QString outside() const { return tempPath() + QStringLiteral("/Outside"); }
    // Replaces the target with bytes in blocks, as the PDF and workbook writers do.
    bool replace(const QByteArray &bytes, QString *error, Failure *failure,
                 const VerifiedFileReplace::Check &check = {}, bool replaces = true) const
    {
        // The second argument is the folder the target must stay within (see linkOnTheWay below).
        // The kind "pdf" names the subfolder of the temporary root that the temporaries go into.
        VerifiedFileReplace file(target(), documents(), QStringLiteral("pdf"));
        // With false, a file already at the target makes the replace fail with Failure::exists
        // instead of being replaced.
        file.setReplacesExisting(replaces);
        // When open fails, this returns before *failure is set, so the caller's value stays.
        if (!file.open(error))
            return false;
        // Writes in blocks of 4096 bytes, with a shorter last block. For example, 100 KB is 102400
        // bytes, exactly 25 blocks. The return of write is not checked here; a write that fails
        // shows up in what commit returns.
        for (qsizetype at = 0; at < bytes.size(); at += 4096)
            file.write(bytes.constData() + at, std::min<qsizetype>(4096, bytes.size() - at));
        // The check, empty by default, runs on the written file. A check that returns false ends
        // as Failure::notWhole and leaves the old file in place, as the cases below expect.
        const bool done = file.commit(check, error);
        *failure = file.failure();
        return done;
    }
    // Lists the files in the kind's temporary folder, hidden ones included. After a commit,
    // whether it succeeded or failed, the tests expect this list to be empty.
    QStringList temporaries() const
    {
        return QDir(VerifiedFileReplace::temporaryRoot() + QStringLiteral("/pdf"))
            .entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(VerifiedFileReplaceTest, AWholeFileTakesThePlaceOfTheOldOneInOneStepAndIsPrivate)
{
    putFile(target(), "old");
    QString error;
    Failure failure = Failure::other;
    const QByteArray next(100 * 1024, 'n');
    ASSERT_TRUE(replace(next, &error, &failure)) << error.toStdString();
    EXPECT_EQ(failure, Failure::none);
    EXPECT_EQ(PDFTools::readFile(target()), next);
    // The new file is readable and writable by its owner only, and the temporary folder is the
    // owner's alone (0700).
    EXPECT_EQ(modeOf(target()), 0600);
    EXPECT_EQ(modeOf(VerifiedFileReplace::temporaryRoot() + QStringLiteral("/pdf")), 0700);
    // Nothing beside the file, nothing left in the temporary folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Form.pdf"});
    EXPECT_EQ(temporaries(), QStringList());
}

TEST_F(VerifiedFileReplaceTest, WhateverStopsTheReplaceTheOldFileStaysByteForByte)
{
    const QByteArray old(30 * 1024, 'o');
    const QByteArray elsewhere("another program's file");
    // prepare runs after the old file is in place, to turn the target or one of its folders into a
    // link. linkedFile is a path relative to outside().
    const struct Case {
        const char *what;
        std::function<void()> prepare;
        VerifiedFileReplace::Check check;
        Failure failure;
        bool replaces = true;
        const char *linkedFile = nullptr; // below outside(): must stay as it was
    } cases[] = {
        {"the disk is full halfway", [] {}, {}, Failure::diskFull},
        {"the new file is not whole", [] {},
         [](const QString &, QString *why) {
             *why = QStringLiteral("it has 1 page instead of 2");
             return false;
         },
         Failure::notWhole},
        {"the file is a link to another place",
         [&] {
             // The target itself becomes a link to a file outside the documents folder.
             putFile(outside() + QStringLiteral("/x.pdf"), elsewhere);
             QFile::remove(target());
             ASSERT_TRUE(QFile::link(outside() + QStringLiteral("/x.pdf"), target()));
         },
         {},
         Failure::link,
         true,
         "x.pdf"},
        {"its folder is a link to another place",
         [&] {
             putFile(outside() + QStringLiteral("/Form.pdf"), elsewhere);
             // The Site folder becomes a link to outside(). outside() holds its own Form.pdf, so
             // the link leads to a real file that must not be written.
             QDir(folder()).removeRecursively();
             ASSERT_TRUE(QFile::link(outside(), folder()));
         },
         {},
         Failure::link,
         true,
         "Form.pdf"},
        {"the PDF folder is a link to another place",
         [&] {
             putFile(outside() + QStringLiteral("/Site/Form.pdf"), elsewhere);
             // The link sits one level higher, at Documents/PDF. The file it leads to is therefore
             // outside()/Site/Form.pdf.
             QDir(documents() + QStringLiteral("/PDF")).removeRecursively();
             ASSERT_TRUE(QFile::link(outside(), documents() + QStringLiteral("/PDF")));
         },
         {},
         Failure::link,
         true,
         "Site/Form.pdf"},
        {"the name is taken and may not be replaced", [] {}, {}, Failure::exists, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from empty folders, so a link left by an earlier case cannot change
        // the next one.
        QDir(outside()).removeRecursively();
        QDir(documents()).removeRecursively();
        putFile(target(), old);
        c.prepare();
        QString error;
        Failure failure = Failure::none;
        bool done = false;
        {
            // The limit lives only inside these braces. It is therefore lifted before the old file
            // is read back. 50 KB is 12.5 blocks of 4096 bytes, so the 200 KB write runs into it
            // in its 13th block.
            std::optional<FileSizeLimit> limit;
            if (c.failure == Failure::diskFull)
                limit.emplace(rlim_t(50 * 1024));
            done = replace(QByteArray(200 * 1024, 'n'), &error, &failure, c.check, c.replaces);
        }
        // Every case, the disk-full one included, must fail with the case's own Failure, give a
        // reason, and leave no temporary behind.
        EXPECT_FALSE(done);
        EXPECT_EQ(failure, c.failure) << error.toStdString();
        EXPECT_FALSE(error.isEmpty());
        // For a link case, the file the link leads to must still hold its own bytes. For the
        // others, the target must keep the old 30 KB.
        if (c.linkedFile) {
            // Nothing was written where the link leads.
            EXPECT_EQ(PDFTools::readFile(outside() + u'/' + QLatin1String(c.linkedFile)), elsewhere);
        } else {
            EXPECT_EQ(PDFTools::readFile(target()), old);
        }
        EXPECT_EQ(temporaries(), QStringList()) << "a temporary was left behind";
    }
}

// The check every PDF write ends with: only a file that opens as it was
// written (no repair), with its password, and holds the pages written passes.
TEST_F(VerifiedFileReplaceTest, TheWholePDFCheckPassesOnlyAnIntactFileOfItsPagesWithItsPassword)
{
    PDFRendererContext context(QSizeF(612, 792));
    for (int page = 0; page < 3; ++page) {
        context.beginPage();
        context.painter().drawText(QPointF(72, 72), QStringLiteral("Page %1").arg(page + 1));
    }
    QString error;
    const std::shared_ptr<PDFDocumentFile> document =
        PDFDocumentFile::fromBytes(context.finish(), QStringLiteral("three pages"), &error);
    ASSERT_TRUE(document) << error.toStdString();
    const QString plain = tempPath() + QStringLiteral("/plain.pdf");
    const QString locked = tempPath() + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(document->writeTo(plain, &error)) << error.toStdString();
    PDFDocumentFile::WriteOptions lock;
    lock.newPassword = "s3cret";
    ASSERT_TRUE(document->writeTo(locked, lock, &error)) << error.toStdString();
    const QByteArray whole = PDFTools::readFile(plain);
    QByteArray misplaced = whole; // the cross-reference table moved: only a repair opens it
    // at is the offset just past "startxref\n", where the number of the table's offset begins.
    // Inserting "1" there makes that number point elsewhere, for example 1234 becomes 11234.
    const qsizetype at = misplaced.lastIndexOf("startxref\n") + qsizetype(qstrlen("startxref\n"));
    misplaced.insert(at, "1");

    const struct {
        const char *what;
        QByteArray bytes; // written as the file; empty: the file named
        QString file;
        QByteArray password;
        // The page count the check must find. The second case asks for 4 from a file of 3.
        size_t pages;
        bool whole;
    } cases[] = {
        {"whole", {}, plain, {}, 3, true},
        {"a page short of what was written", {}, plain, {}, 4, false},
        {"cut in half", whole.left(whole.size() / 2), {}, {}, 3, false},
        {"the cross-reference table misplaced", misplaced, {}, {}, 3, false},
        {"empty", QByteArray(""), {}, {}, 3, false},
        {"not there", {}, tempPath() + QStringLiteral("/none.pdf"), {}, 3, false},
        {"locked, with its password", {}, locked, "s3cret", 3, true},
        {"locked, without its password", {}, locked, {}, 3, false},
        {"locked, with another password", {}, locked, "guess", 3, false},
    };
    // A case that names no file has its bytes written to case.pdf. The "empty" case writes a
    // zero-length file there; it does not name a missing one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString path = c.file;
        if (path.isEmpty()) {
            path = tempPath() + QStringLiteral("/case.pdf");
            // The previous case's case.pdf is removed first, so only this case's bytes are in the
            // file.
            QFile::remove(path);
            putFile(path, c.bytes);
        }
        QString why;
        EXPECT_EQ(PDFDocumentFile::isWholePDF(path, c.password, c.pages, &why), c.whole) << why.toStdString();
        // A reason is given exactly when the check fails, and never when it passes.
        EXPECT_EQ(why.isEmpty(), c.whole);
    }
}

// A real full disk: a small file system of its own (a tmpfs, which only the
// superuser may mount). Without one, the case above stands in for it.
class SmallDisk {
public:
    // Mounts a tmpfs of 1 MB over the folder; mount returns 0 on success. If the mount fails, for
    // example without the superuser, m_mounted stays false and the folder stays a plain one.
    explicit SmallDisk(const QString &path) : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH detaches the file system even while files in it are still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

TEST_F(VerifiedFileReplaceTest, OnAFullFileSystemTheOldFileStaysAndAcrossDisksTheCopyIsWhole)
{
    // The whole documents folder, and so the target with it, lies on the small disk.
    const SmallDisk disk(documents());
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs the superuser; the file size limit case covers it";
    // The temporaries on the small disk too, so their writes meet the full disk.
    VerifiedFileReplace::setTemporaryRoot(documents() + QStringLiteral("/.temporary"));
    const QByteArray old(100 * 1024, 'o');
    putFile(target(), old);
    // Fill the disk up to 20 KB.
    {
        // Writes 4096-byte blocks until a write or flush falls short, which means the disk is
        // full. Shrinking the filler by 20 KB then leaves about 20 KB free.
        QFile filler(documents() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        filler.resize(filler.size() - 20 * 1024);
    }
    QString error;
    Failure failure = Failure::none;
    // 200 KB cannot fit into about 20 KB, so the write must fail as diskFull and give the reason
    // "not enough space".
    EXPECT_FALSE(replace(QByteArray(200 * 1024, 'n'), &error, &failure));
    EXPECT_EQ(failure, Failure::diskFull) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("not enough space"))) << error.toStdString();
    EXPECT_EQ(PDFTools::readFile(target()), old);
    EXPECT_EQ(temporaries(), QStringList());

    // Temporaries on another disk than the file: the copy is made beside it
    // and renamed, and nothing of it stays.
    QFile::remove(documents() + QStringLiteral("/filler"));
    // The temporary root now lies outside the small disk. The new file and the target are
    // therefore on different file systems.
    VerifiedFileReplace::setTemporaryRoot(tempPath() + QStringLiteral("/Temporary"));
    const QByteArray next(150 * 1024, 'n');
    ASSERT_TRUE(replace(next, &error, &failure)) << error.toStdString();
    EXPECT_EQ(PDFTools::readFile(target()), next);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Form.pdf"});
}

TEST_F(VerifiedFileReplaceTest, TheNewFileAndTheCopyAreSyncedBeforeTheRenameAndTheFolderAfterIt)
{
    using Synced = VerifiedFileReplace::Synced;
    // One sync seen by the hook: which kind was synced, and what the target held at that moment.
    struct Sync {
        Synced what;
        QByteArray targetThen; // what the target held when it was synced
        bool operator==(const Sync &) const = default;
    };
    const QByteArray old("old"), next(64 * 1024, 'n');
    const struct {
        const char *what;
        bool otherDisk; // temporaries on another disk than the file
        QList<Sync> syncs;
    } cases[] = {
        {"one disk", false, {{Synced::file, old}, {Synced::folder, next}}},
        {"temporaries on another disk", true, {{Synced::file, old}, {Synced::copy, old}, {Synced::folder, next}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The disk lives within one pass of the loop, so its file system is unmounted before the
        // next case. A skip here ends the whole test, the remaining cases included.
        std::optional<SmallDisk> disk;
        if (c.otherDisk) {
            disk.emplace(documents());
            if (!disk->mounted())
                GTEST_SKIP() << "a file system of its own needs the superuser";
        }
        putFile(target(), old);
        QList<Sync> syncs;
        // The hook records each sync, then does the real fsync, so the replace behaves as it would
        // without the hook.
        VerifiedFileReplace::setSyncStepForTesting([&](int fd, Synced what) {
            syncs.append({what, PDFTools::readFile(target())});
            return ::fsync(fd);
        });
        QString error;
        Failure failure = Failure::other;
        const bool replaced = replace(next, &error, &failure);
        // The hook is cleared before the ASSERT, so a failed assertion cannot leave it set for
        // later tests.
        VerifiedFileReplace::setSyncStepForTesting({});
        ASSERT_TRUE(replaced) << error.toStdString();
        EXPECT_EQ(PDFTools::readFile(target()), next);
        EXPECT_TRUE(syncs == c.syncs) << syncs.size() << " syncs";
        // A sync that fails stops the replace before the rename.
        VerifiedFileReplace::setSyncStepForTesting([](int, Synced what) {
            if (what == Synced::folder)
                return 0;
            errno = EIO;
            return -1;
        });
        EXPECT_FALSE(replace(old, &error, &failure));
        VerifiedFileReplace::setSyncStepForTesting({});
        EXPECT_EQ(PDFTools::readFile(target()), next);
    }
}

// The temporaries hold what the person keeps before it is theirs: a root or
// a kind's folder that leads elsewhere, or that another user owns (and can
// swap or read what is in it), is not used, and nothing is written.
TEST_F(VerifiedFileReplaceTest, ATemporaryFolderThatIsALinkOrAnotherUsersIsRefused)
{
    const QString root = tempPath() + QStringLiteral("/Temporary");
    const struct {
        const char *what;
        bool needsSuperuser; // to give a folder away
        std::function<bool()> prepare;
    } cases[] = {
        {"the root is a link", false, [&] { return QDir().mkpath(outside()) && QFile::link(outside(), root); }},
        {"the kind's folder is a link", false,
         [&] { return QDir().mkpath(outside()) && QDir().mkpath(root) && QFile::link(outside(), root + "/pdf"); }},
        {"the root is another user's", true,
         [&] { return QDir().mkpath(root) && ::chown(QFile::encodeName(root).constData(), 65534, 65534) == 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // This prints a skip line and moves on to the next case. GTEST_SKIP would end the test and
        // drop the remaining cases.
        if (c.needsSuperuser && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": giving a folder away needs the superuser\n";
            continue;
        }
        // QFile::remove takes away a root that is a link. removeRecursively takes away a root that
        // is a folder.
        QFile::remove(root);
        QDir(root).removeRecursively();
        QDir(outside()).removeRecursively();
        ASSERT_TRUE(c.prepare());
        QString why;
        // The temporary folder is refused with an empty path and a reason naming a link or another
        // user's folder. Opening a replace then fails, sets no temporary path and writes no file
        // below the temporary path.
        EXPECT_EQ(VerifiedFileReplace::temporaryFolder(QStringLiteral("pdf"), &why), QString());
        EXPECT_TRUE(why.contains(QStringLiteral("a link or another user's"))) << why.toStdString();
        VerifiedFileReplace file(target(), documents(), QStringLiteral("pdf"));
        QString error;
        EXPECT_FALSE(file.open(&error));
        EXPECT_EQ(file.temporaryPath(), QString());
        EXPECT_EQ(filesBelow(tempPath()), QStringList());
    }
    // Cleans up the link or the given-away folder so it cannot affect later tests.
    QFile::remove(root);
    QDir(root).removeRecursively();
}

TEST_F(VerifiedFileReplaceTest, ALinkOnTheWayIsNamedAndPlainPathsHaveNone)
{
    QDir().mkpath(folder());
    QDir().mkpath(outside());
    // Only PDF/Away is a link. Site and the rest of the target's path are plain folders.
    ASSERT_TRUE(QFile::link(outside(), documents() + QStringLiteral("/PDF/Away")));
    // A plain path, and one whose last parts do not exist, have no link. For a path through Away,
    // the link itself is returned.
    EXPECT_EQ(VerifiedFileReplace::linkOnTheWay(documents(), target()), std::nullopt);
    EXPECT_EQ(VerifiedFileReplace::linkOnTheWay(documents(), folder() + QStringLiteral("/Missing/x.pdf")),
              std::nullopt);
    EXPECT_EQ(VerifiedFileReplace::linkOnTheWay(documents(), documents() + QStringLiteral("/PDF/Away/x.pdf")),
              documents() + QStringLiteral("/PDF/Away"));
    // A path outside the folder is refused as a whole.
    EXPECT_EQ(VerifiedFileReplace::linkOnTheWay(documents(), outside()), outside());
}

} // namespace
