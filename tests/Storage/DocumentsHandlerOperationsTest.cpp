/*
 * Tests DocumentsHandler's file operations on a real temporary tree under Documents: rename, move,
 * copy, create and delete a folder, delete a file, and lock a PDF with a password. The fixture
 * builds one fixed tree of files, a hidden file, a non-PDF, an empty folder, stray files and three
 * symbolic links. tree() snapshots every item with a short content hash, so a case can state
 * exactly what it adds or removes. The table test runs each operation on a fresh tree and checks
 * the returned error, that a message is logged only on failure, and the resulting set of items.
 * The other tests cover the completion callback, a fresh install, locking checked by QPdfDocument
 * and by qpdf, an unwritable folder, a full or lying disk, import rules and the PDF name rule.
 */
#include "DocumentsHandler.h"
#include "FileSizeLimit.h"
#include "LateFullDisk.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"
#include "VerifiedFileReplace.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <unistd.h>

namespace {

// A real PDF of some pages of text.
QByteArray makePdf(int pages)
{
    // The inner scope destroys the painter, then the writer, then the buffer before returning, so
    // the painter's end finishes the PDF into data; returning from inside the scope would hand
    // back an unfinished file.
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, so drawText(72, 72, …) puts each line
        // one inch from the page's top-left corner.
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            // A new page is started only between pages: makePdf(3) calls newPage twice and yields
            // three pages.
            if (i > 0)
                writer.newPage();
            painter.drawText(72, 72, QStringLiteral("Page %1 of the inspection").arg(i + 1));
        }
    }
    return data;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so comparisons treat it like an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DocumentsHandlerOperations : public ::testing::Test {
protected:
    // An empty relative path gives the Documents folder itself; "PDF/Visit" gives Documents +
    // "/PDF/Visit".
    QString docs(const QString &relative = QString()) const
    {
        return root.documents() + (relative.isEmpty() ? QString() : u'/' + relative);
    }
    // Parent folders are made first, so a deep path can be written in one call; ASSERT_TRUE here
    // leaves only this helper, not the calling test.
    void write(const QString &relative, const QByteArray &data = "%PDF-1.4\n")
    {
        QDir().mkpath(QFileInfo(docs(relative)).absolutePath());
        QFile f(docs(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Every item under Documents as "path" (with "/" after folders and "->" for
    // links), and each file's bytes: what an operation may have changed.
    QStringList tree() const
    {
        QStringList items;
        // Without FollowSymlinks the walk lists each link but does not enter it, so PDF/Alias
        // appears once as a link instead of repeating Visit's files.
        QDirIterator it(docs(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo item(it.next());
            // Names are relative to Documents, e.g. "PDF/Visit/a.pdf", matching the removed and
            // added lists of the cases.
            const QString relative = QDir(docs()).relativeFilePath(item.filePath());
            // The link test comes before isDir because isDir follows the link; PDF/Alias is
            // recorded as "PDF/Alias -> PDF/Visit", not as a folder.
            if (item.isSymLink())
                items << relative + " -> " + QDir(docs()).relativeFilePath(item.symLinkTarget());
            else if (item.isDir())
                items << relative + "/";
            else
                items
                    << relative + " " +
                           QCryptographicHash::hash(contents(item.filePath()), QCryptographicHash::Md5).toHex().left(6);
        }
        // Sorting makes the snapshot independent of the order in which the file system returns
        // entries.
        items.sort();
        return items;
    }
    // The tree every case starts from.
    void makeTree()
    {
        // Each item serves a case below: Import/a.pdf clashes with Visit/a.pdf on a move,
        // stray.pdf blocks a folder of that name, and the hidden and .txt files must survive
        // deletes and listings.
        write("PDF/Visit/a.pdf", "a");
        write("PDF/Visit/b.pdf", "b");
        write("PDF/Visit/Scan.PDF", "scan");
        write("PDF/Visit/.hidden.pdf", "hidden");
        write("PDF/Visit/notes.txt", "notes");
        QDir().mkpath(docs("PDF/Visit/sub"));
        QDir().mkpath(docs("PDF/Empty"));
        write("PDF/stray.pdf", "stray");
        write("keep.pdf", "keep"); // an old single file outside the tree
        write("Import/new.pdf", "new");
        write("Import/a.pdf", "other a");
        // Three kinds of link: Alias stays inside PDF, Escape leads out to Import, and linked.pdf
        // is a file link whose target lies outside PDF.
        ASSERT_TRUE(QFile::link(docs("PDF/Visit"), docs("PDF/Alias")));
        ASSERT_TRUE(QFile::link(docs("Import"), docs("PDF/Escape")));
        ASSERT_TRUE(QFile::link(docs("Import/new.pdf"), docs("PDF/Visit/linked.pdf")));
    }

    TempRoot root;
};

TEST_F(DocumentsHandlerOperations, EachOperationOnATreeDoesExactlyItsChangeOrNothing)
{
    using Op = std::function<std::optional<DocumentsError>()>;
    using E = DocumentsError;
    // Builds a file URL for an item in Documents/Import, the source folder of the move cases.
    const auto importUrl = [&](const QString &name) { return QUrl::fromLocalFile(docs("Import/" + name)); };
    // An empty error means success is expected; removed and added name items as tree() does after
    // withoutHash, folders ending in "/" and links as "name -> target".
    const struct Case {
        const char *what;
        Op op;
        std::optional<DocumentsError> error = {};
        QStringList removed = {}; // items gone afterwards (as tree() names them, without the hash)
        QStringList added = {};
    } cases[] = {
        {"rename",
         [] { return DocumentsHandler::renameFile("a.pdf", "Visit", "c.pdf"); },
         {},
         {"PDF/Visit/a.pdf"},
         {"PDF/Visit/c.pdf"}},
        {"rename changing only the case",
         [] { return DocumentsHandler::renameFile("a.pdf", "Visit", "A.pdf"); },
         {},
         {"PDF/Visit/a.pdf"},
         {"PDF/Visit/A.pdf"}},
        {"rename onto an existing file", [] { return DocumentsHandler::renameFile("a.pdf", "Visit", "b.pdf"); },
         E::UpdateErrorSameName},
        {"rename onto a folder", [] { return DocumentsHandler::renameFile("a.pdf", "Visit", "sub"); },
         E::UpdateErrorSameName},
        {"rename to a hidden name", [] { return DocumentsHandler::renameFile("a.pdf", "Visit", ".hidden.pdf"); },
         E::InvalidName},
        {"rename to itself", [] { return DocumentsHandler::renameFile("a.pdf", "Visit", "a.pdf"); },
         E::UpdateErrorSameName},
        {"rename a missing file", [] { return DocumentsHandler::renameFile("gone.pdf", "Visit", "x.pdf"); },
         E::FileMissing},
        {"rename a folder", [] { return DocumentsHandler::renameFile("sub", "Visit", "x.pdf"); }, E::FileMissing},
        {"rename out of the folder", [] { return DocumentsHandler::renameFile("a.pdf", "Visit", "../a.pdf"); },
         E::InvalidName},
        {"rename to nothing", [] { return DocumentsHandler::renameFile("a.pdf", "Visit", ""); }, E::InvalidName},
        {"rename in a folder outside", [] { return DocumentsHandler::renameFile("a.pdf", "Escape", "z.pdf"); },
         E::InvalidName},
        {"rename without a folder", [] { return DocumentsHandler::renameFile("a.pdf", std::nullopt, "c.pdf"); }, {}},

        {"move in",
         [&] { return DocumentsHandler::moveFile(importUrl("new.pdf"), "Visit"); },
         {},
         {"Import/new.pdf"},
         {"PDF/Visit/new.pdf"}},
        {"move onto an existing name", [&] { return DocumentsHandler::moveFile(importUrl("a.pdf"), "Visit"); },
         E::UpdateErrorSameName},
        {"move a missing file", [&] { return DocumentsHandler::moveFile(importUrl("gone.pdf"), "Visit"); },
         E::FileMissing},
        {"move a web address", [] { return DocumentsHandler::moveFile(QUrl("https://example.com/a.pdf"), "Visit"); },
         E::FileMissing},
        {"move into a missing folder", [&] { return DocumentsHandler::moveFile(importUrl("new.pdf"), "Gone"); },
         E::FolderMissing},
        {"move out of the tree", [&] { return DocumentsHandler::moveFile(importUrl("new.pdf"), ".."); },
         E::InvalidName},

        {"create", [] { return DocumentsHandler::createFolder("Receipts"); }, {}, {}, {"PDF/Receipts/"}},
        {"create an existing folder", [] { return DocumentsHandler::createFolder("Visit"); }, E::UpdateErrorSameName},
        {"create over a stray file", [] { return DocumentsHandler::createFolder("stray.pdf"); },
         E::UpdateErrorSameName},
        {"create with a slash", [] { return DocumentsHandler::createFolder("a/b"); }, E::InvalidName},
        {"create above the tree", [] { return DocumentsHandler::createFolder("../Up"); }, E::InvalidName},
        {"create nameless", [] { return DocumentsHandler::createFolder(""); }, E::InvalidName},

        {"delete a folder",
         [] { return DocumentsHandler::deleteFolder("Visit"); },
         {},
         {"PDF/Visit/", "PDF/Visit/a.pdf", "PDF/Visit/b.pdf", "PDF/Visit/Scan.PDF", "PDF/Visit/.hidden.pdf",
          "PDF/Visit/notes.txt", "PDF/Visit/sub/", "PDF/Visit/linked.pdf -> Import/new.pdf"}},
        {"delete a link to a folder",
         [] { return DocumentsHandler::deleteFolder("Alias"); },
         {},
         {"PDF/Alias -> PDF/Visit"}},
        {"delete nameless", [] { return DocumentsHandler::deleteFolder(""); }, E::InvalidName},
        {"delete dot", [] { return DocumentsHandler::deleteFolder("."); }, E::InvalidName},
        {"delete dot dot", [] { return DocumentsHandler::deleteFolder(".."); }, E::InvalidName},
        {"delete two up", [] { return DocumentsHandler::deleteFolder("../.."); }, E::InvalidName},
        {"delete a link leaving the tree",
         [] { return DocumentsHandler::deleteFolder("Escape"); },
         {},
         {"PDF/Escape -> Import"}},
        {"delete a missing folder", [] { return DocumentsHandler::deleteFolder("Gone"); }, E::FolderMissing},
        {"delete a stray file as a folder", [] { return DocumentsHandler::deleteFolder("stray.pdf"); },
         E::FolderMissing},

        {"delete a file", [] { return DocumentsHandler::deleteFile("a.pdf", "Visit"); }, {}, {"PDF/Visit/a.pdf"}},
        {"delete a missing file", [] { return DocumentsHandler::deleteFile("gone.pdf", "Visit"); }, E::FileMissing},
        {"delete a folder as a file", [] { return DocumentsHandler::deleteFile("sub", "Visit"); }, E::FileMissing},
        {"delete a file above", [] { return DocumentsHandler::deleteFile("keep.pdf", ".."); }, E::InvalidName},
        {"delete a file by path", [] { return DocumentsHandler::deleteFile("../a.pdf", "Visit"); }, E::InvalidName},
        {"delete without a name", [] { return DocumentsHandler::deleteFile(std::nullopt, "Visit"); }, {}},

        {"lock without a password", [] { return DocumentsHandler::lockPDF("a.pdf", "Visit", ""); }, E::EmptyPassword},
        {"lock a file that is no PDF", [] { return DocumentsHandler::lockPDF("notes.txt", "Visit", "pw"); },
         E::NotAPDF},
        {"lock a missing file", [] { return DocumentsHandler::lockPDF("gone.pdf", "Visit", "pw"); }, E::FileMissing},
        {"lock a folder", [] { return DocumentsHandler::lockPDF("sub", "Visit", "pw"); }, E::FileMissing},
        {"lock without a folder", [] { return DocumentsHandler::lockPDF("a.pdf", std::nullopt, "pw"); }, {}},
        {"lock in a linked folder", [] { return DocumentsHandler::lockPDF("a.pdf", "Alias", "pw"); }, E::LinkRefused},
        {"lock a linked file", [] { return DocumentsHandler::lockPDF("linked.pdf", "Visit", "pw"); }, E::LinkRefused},
    };
    // Drops the last space-separated field of file entries only: "PDF/Visit/a.pdf 0cc175" becomes
    // "PDF/Visit/a.pdf", and section keeps any spaces inside the name; folders and links carry no
    // hash.
    const auto withoutHash = [](QStringList items) {
        for (QString &item : items)
            if (!item.contains(" -> ") && !item.endsWith('/'))
                item = item.section(' ', 0, -2);
        return items;
    };
    // Every case gets its own fresh tree, so one case's change cannot affect the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot fresh; // docs() follows the newest root
        makeTree();
        const QStringList before = tree();
        // Messages are captured only around the operation, not around building the tree.
        QtMessageCapture messages;
        EXPECT_EQ(c.op(), c.error);
        // A failure says why; success is quiet.
        EXPECT_EQ(!messages.messages.isEmpty(), c.error.has_value());
        const QStringList after = tree();
        // Expected names are the names before, minus removed, plus added; on success only names
        // are compared, since a renamed or moved file keeps its bytes under a new name.
        QStringList expected = withoutHash(before);
        for (const QString &gone : c.removed)
            expected.removeAll(gone);
        expected += c.added;
        expected.sort();
        EXPECT_EQ(withoutHash(after), expected);
        // With an error, or a success that lists no change (such as rename or lock with no
        // folder), the hashes must match too: not one byte in the tree may differ.
        if (c.error || (c.added.isEmpty() && c.removed.isEmpty())) {
            EXPECT_EQ(after, before) << "a failed operation changes nothing";
        }
    }
}

// The completion is called once per failure, in call order, and not at all on success or when
// there is nothing to do.
TEST_F(DocumentsHandlerOperations, ARenameFailureIsReportedToTheCompletionOnce)
{
    makeTree();
    QList<std::optional<DocumentsError>> reported;
    const auto record = [&](std::optional<DocumentsError> e) { reported.append(e); };
    DocumentsHandler::renameFile("a.pdf", "Visit", "b.pdf", record);
    DocumentsHandler::renameFile("gone.pdf", "Visit", "x.pdf", record);
    DocumentsHandler::renameFile("a.pdf", "Visit", "..", record);
    DocumentsHandler::renameFile("a.pdf", "Visit", "c.pdf", record);      // success: no call
    DocumentsHandler::renameFile(std::nullopt, "Visit", "d.pdf", record); // nothing to do: no call
    // Three failures give three reports: same name, missing file, invalid name.
    EXPECT_EQ(reported,
              (QList<std::optional<DocumentsError>>{DocumentsError::UpdateErrorSameName, DocumentsError::FileMissing,
                                                    DocumentsError::InvalidName}));
    // The successful rename did happen even though no report was made for it.
    EXPECT_TRUE(QFileInfo::exists(docs("PDF/Visit/c.pdf")));
}

TEST_F(DocumentsHandlerOperations, CreatingAFolderOnAFreshInstallMakesThePdfFolderToo)
{
    // On a fresh install not even the PDF folder exists.
    ASSERT_FALSE(QFileInfo::exists(docs("PDF")));
    EXPECT_EQ(DocumentsHandler::createFolder("Receipts"), std::nullopt);
    EXPECT_TRUE(QFileInfo(docs("PDF/Receipts")).isDir());
    // The new folder is the only one listed, and listing it gives an empty list rather than none.
    EXPECT_EQ(DocumentsHandler::folderNames(), QStringList{"Receipts"});
    EXPECT_EQ(DocumentsHandler::pdfFiles("Receipts"), QStringList());
}

TEST_F(DocumentsHandlerOperations, ALockedFileOpensOnlyWithItsPassword)
{
    const QByteArray original = makePdf(3);
    write("PDF/Visit/report.pdf", original);
    EXPECT_FALSE(DocumentsHandler::isEncrypted("report.pdf", "Visit"));

    // One ASCII and one non-ASCII password with an emoji, so the encoding of the password is
    // exercised as well.
    for (const QString &password : {QStringLiteral("s3cret"), QStringLiteral("pässwörd 🔒")}) {
        SCOPED_TRACE(password.toStdString());
        // Rewritten unencrypted on each pass because the previous pass locked it.
        write("PDF/Visit/report.pdf", original);
        const QString path = docs("PDF/Visit/report.pdf");
        ASSERT_EQ(DocumentsHandler::lockPDF("report.pdf", "Visit", password), std::nullopt);
        EXPECT_TRUE(DocumentsHandler::isEncrypted("report.pdf", "Visit"));
        EXPECT_TRUE(DocumentsHandler::isEncryptedFile(path));

        QPdfDocument withoutPassword;
        // Without a password loading must fail; only that it fails is checked, not which error is
        // returned.
        EXPECT_NE(withoutPassword.load(path), QPdfDocument::Error::None);
        QPdfDocument wrong;
        wrong.setPassword(QStringLiteral("guess"));
        EXPECT_EQ(wrong.load(path), QPdfDocument::Error::IncorrectPassword);
        QPdfDocument right;
        right.setPassword(password);
        ASSERT_EQ(right.load(path), QPdfDocument::Error::None);
        // Three pages and the third page's text (index 2) survive encryption.
        EXPECT_EQ(right.pageCount(), 3);
        EXPECT_TRUE(right.getAllText(2).text().contains(QStringLiteral("Page 3 of the inspection")));

        // The copy is its owner's alone, and nothing is left beside it.
        EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner);
        // Only report.pdf is present, hidden files included, so no temporary file remains beside
        // it.
        EXPECT_EQ(QDir(docs("PDF/Visit")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});

        // Locked already: refused, the file untouched.
        const QByteArray locked = contents(path);
        // A second lock on an encrypted file is refused, and the locked bytes stay the same.
        EXPECT_EQ(DocumentsHandler::lockPDF("report.pdf", "Visit", QStringLiteral("other")),
                  DocumentsError::AlreadyEncrypted);
        EXPECT_EQ(contents(path), locked);
    }
}

TEST_F(DocumentsHandlerOperations, TheLockedFilePassesAnIndependentCheckWithItsCipher)
{
    // Skipped, not failed, where qpdf is missing.
    if (QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    write("PDF/Visit/report.pdf", makePdf(2));
    ASSERT_EQ(DocumentsHandler::lockPDF("report.pdf", "Visit", "s3cret"), std::nullopt);
    QProcess qpdf;
    // qpdf must report revision 6 with the AESv3 method and the user password that was set.
    qpdf.start("qpdf", {"--password=s3cret", "--show-encryption", docs("PDF/Visit/report.pdf")});
    // Bounded at 30 seconds, so a stuck qpdf fails the test instead of hanging it.
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    const QString shown = QString::fromUtf8(qpdf.readAllStandardOutput());
    EXPECT_TRUE(shown.contains("R = 6")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("AESv3")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("User password = s3cret")) << shown.toStdString();
    // --check must exit 0; otherwise its output is shown with the failure.
    qpdf.start("qpdf", {"--password=s3cret", "--check", docs("PDF/Visit/report.pdf")});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
}

TEST_F(DocumentsHandlerOperations, ALockThatCannotBeWrittenLeavesTheOriginalAsItWas)
{
    const QByteArray original = makePdf(2);
    write("PDF/Visit/report.pdf", original);
    const QString folder = docs("PDF/Visit");
    // A folder nothing can be added to: read-only for a user, immutable for the superuser.
    bool immutable = false;
    // Permissions do not stop the superuser, so for root the folder is made immutable with chattr,
    // or the test is skipped.
    if (geteuid() == 0) {
        if (QStandardPaths::findExecutable("chattr").isEmpty() || QProcess::execute("chattr", {"+i", folder}) != 0)
            GTEST_SKIP() << "cannot make a folder unwritable for the superuser here";
        immutable = true;
    } else {
        // Read and search permission without write: the file can still be read, but no new entry
        // can be created in the folder.
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const auto result = DocumentsHandler::lockPDF("report.pdf", "Visit", "s3cret");
    // The folder is made writable again before any check, so the temporary tree can be removed
    // afterwards whatever the result.
    if (immutable)
        QProcess::execute("chattr", {"-i", folder});
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A refused write is reported as WriteFailed, distinct from the NotEnoughSpace of a full disk.
    EXPECT_EQ(result, DocumentsError::WriteFailed);
    EXPECT_EQ(contents(docs("PDF/Visit/report.pdf")), original);
    EXPECT_FALSE(DocumentsHandler::isEncrypted("report.pdf", "Visit"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

TEST_F(DocumentsHandlerOperations, ALockOnAFullDiskLeavesTheOriginalByteForByteAndSaysSo)
{
    // Sixty pages give a file large enough that the half-size limit falls inside the encrypted
    // copy's write.
    const QByteArray original = makePdf(60);
    write("PDF/Visit/report.pdf", original);
    std::optional<DocumentsError> result;
    {
        // Writes past half the file's size fail as on a full disk.
        const FileSizeLimit limit(rlim_t(original.size() / 2));
        // The limit holds only inside this block, so the checks below read and list files without
        // it.
        result = DocumentsHandler::lockPDF("report.pdf", "Visit", "s3cret");
    }
    EXPECT_EQ(result, DocumentsError::NotEnoughSpace);
    // The user-facing text of this error names the lack of space.
    EXPECT_TRUE(documentsErrorText(DocumentsError::NotEnoughSpace).contains("not enough space"));
    EXPECT_EQ(contents(docs("PDF/Visit/report.pdf")), original);
    EXPECT_FALSE(DocumentsHandler::isEncrypted("report.pdf", "Visit"));
    EXPECT_EQ(QDir(docs("PDF/Visit")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});

    // A disk that reports every write and the sync done, yet gives back
    // zeros for the file's last blocks (a network or failing disk that ran
    // full late): only reopening the written file finds it broken.
    VerifiedFileReplace::setSyncStepForTesting([](int fd, VerifiedFileReplace::Synced what) {
        // Only the sync of the written file loses its last block; every other sync runs a real
        // fsync.
        return what == VerifiedFileReplace::Synced::file ? syncLosingTheLastBlock(fd) : ::fsync(fd);
    });
    result = DocumentsHandler::lockPDF("report.pdf", "Visit", "s3cret");
    // An empty step restores the normal sync, so the retry below and later tests are not affected.
    VerifiedFileReplace::setSyncStepForTesting({});
    // The write and sync both reported success, so only re-reading the written file exposes the
    // loss, giving WriteFailed.
    EXPECT_EQ(result, DocumentsError::WriteFailed);
    EXPECT_EQ(contents(docs("PDF/Visit/report.pdf")), original);
    EXPECT_FALSE(DocumentsHandler::isEncrypted("report.pdf", "Visit"));
    EXPECT_EQ(QDir(docs("PDF/Visit")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});

    // With room again, the same lock goes through.
    EXPECT_EQ(DocumentsHandler::lockPDF("report.pdf", "Visit", "s3cret"), std::nullopt);
    EXPECT_TRUE(DocumentsHandler::isEncrypted("report.pdf", "Visit"));
}

TEST_F(DocumentsHandlerOperations, AnImportTakesOnlyAFileOfItsOwnThatOpensAsAPdfAndKeepsItPrivate)
{
    const QByteArray pdf = makePdf(2);
    // The target of the link case: a readable non-PDF that must not be copied in through a link.
    write("Import/secret.txt", "root:x:0:0:a file of the system");
    using E = DocumentsError;
    const struct {
        const char *what;
        const char *picked; // below Documents/Import
        std::function<void()> make;
        std::optional<DocumentsError> error;
    } cases[] = {
        {"a PDF readable by everyone",
         "report.pdf",
         [&] {
             // The source is readable by group and others, so the copy's owner-only permissions
             // must come from the copy itself, not from the source.
             write("Import/report.pdf", pdf);
             QFile::setPermissions(docs("Import/report.pdf"),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         {}},
        {"text named like a PDF", "notes.pdf", [this] { write("Import/notes.pdf", "just some notes, no PDF"); },
         E::NotAPDF},
        {"a link to a system file", "shadow.pdf",
         [this] { ASSERT_TRUE(QFile::link(docs("Import/secret.txt"), docs("Import/shadow.pdf"))); }, E::LinkRefused},
        {"a link to a PDF", "alias.pdf",
         [&] {
             write("Import/real.pdf", pdf);
             ASSERT_TRUE(QFile::link(docs("Import/real.pdf"), docs("Import/alias.pdf")));
         },
         E::LinkRefused},
        {"a folder named like a PDF", "folder.pdf", [this] { QDir().mkpath(docs("Import/folder.pdf")); },
         E::FileMissing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Visit is emptied for each case, so the listing shows only what this case copied.
        QDir(docs("PDF/Visit")).removeRecursively();
        QDir().mkpath(docs("PDF/Visit"));
        c.make();
        QtMessageCapture messages;
        EXPECT_EQ(DocumentsHandler::copyFile(docs(QStringLiteral("Import/") + c.picked), "Visit"), c.error);
        // Hidden and system entries are listed too, so a leftover temporary file or link would
        // show.
        const QStringList inFolder = QDir(docs("PDF/Visit")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (c.error) {
            // A refused import leaves the folder empty.
            EXPECT_EQ(inFolder, QStringList());
            continue;
        }
        EXPECT_EQ(inFolder, QStringList{c.picked});
        const QString copy = docs(QStringLiteral("PDF/Visit/") + c.picked);
        EXPECT_EQ(contents(copy), pdf);
        // User flags describe the current user and are masked out; what remains must be read and
        // write for the owner only, with no group or other bits.
        EXPECT_EQ(QFile::permissions(copy) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner);
    }
}

// The extension check ignores case ("x.Pdf" passes), looks only at the last extension
// ("report.v2.pdf" passes, "a.pdf.txt" does not), and rejects any name starting with a dot, so
// ".pdf" alone is no PDF.
TEST_F(DocumentsHandlerOperations, APdfIsAVisibleFileEndingInPdfInAnyCase)
{
    const struct {
        const char *name;
        bool pdf;
    } cases[] = {{"a.pdf", true},         {"Scan.PDF", true}, {"x.Pdf", true},      {".pdf", false},
                 {".hidden.pdf", false},  {"pdf", false},     {"a.pdf.txt", false}, {"a.pdfx", false},
                 {"report.v2.pdf", true}, {"a pdf", false}};
    for (const auto &c : cases)
        EXPECT_EQ(DocumentsHandler::isPDFName(QString::fromUtf8(c.name)), c.pdf) << c.name;
}

} // namespace
