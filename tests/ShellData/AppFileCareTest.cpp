// What the app does with its files at start: stale temporaries go, the
// person's files stay, and everything becomes its user's alone.
#include "AppFileCare.h"
#include "AppPaths.h"
#include "DocumentsHandler.h"
#include "ExcelManager.h"
#include "FileTree.h"
#include "ObjectDatabase.h"
#include "PDFCreator.h"
#include "PDFGenerationJob.h"
#include "PrivateFiles.h"
#include "RealmDBHandler.h"
#include "SettingsStore.h"
#include "TempRoot.h"
#include "VerifiedFileReplace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Reads a path's permission bits, setuid, setgid and sticky included, through lstat so a symbolic
// link is reported as itself and not its target; returns -1 when lstat fails, which no expected
// mode can equal.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class AppFileCareTest : public ::testing::Test {
protected:
    // TearDown runs before the members are destroyed, so this thread's database connections close
    // while root still exists.
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    QString at(const QString &relative) const { return root.path() + u'/' + relative; }
    void put(const QString &relative, const QByteArray &bytes = "x") const { putFile(at(relative), bytes); }

    // The assertions expect the app's Documents, Caches and Application Support folders to resolve
    // beneath this root while the fixture lives.
    TempRoot root;
};

} // namespace

TEST_F(AppFileCareTest, AtStartWhatStoppedWritesLeftGoesAndThePersonsFilesStay)
{
    // Each entry must be gone after cleanup; set against kept, they show removal goes by where a
    // file sits and by the app's own prefixes: Preview_Gate.pdf goes from Caches/Preview yet stays
    // in Documents.
    const QStringList stale{
        // This version's private temporaries and previews.
        "Caches/Temporary/pdf/Ab12Cd.pdf",
        "Caches/Temporary/xlsx/0b9e0c4e-2f5e-4a5b-9d0e-3c1f2a7b8c9d.xlsx",
        "Caches/Temporary/generation/4d1f/Site visit.pdf",
        "Caches/Preview/Preview_Gate.pdf",
        // What older versions left beside the person's files.
        "Caches/tmpxls/.0b9e0c4e-2f5e-4a5b-9d0e-3c1f2a7b8c9d.xlsx.part",
        "Documents/PDF/Visit/.lock-Ab12Cd.pdf",
        "Documents/PDF/Visit/.import-Zz99Yy.pdf",
        // A copy an interrupted write made beside its file.
        "Documents/PDF/Visit/.k3j4h5g6.pelora-partial",
    };
    // Look-alikes that must survive: a dot file with no app prefix, a lock name without its
    // leading dot, and a workbook beside a stale part file in tmpxls.
    const QStringList kept{
        "Caches/tmpxls/Visits.xlsx",
        "Documents/PDF/Visit/report.pdf",
        "Documents/PDF/Visit/Preview_Gate.pdf", // a form named "Preview_Gate"
        "Documents/PDF/Visit/.hidden.pdf",      // not the app's
        "Documents/PDF/Visit/lock-Ab12Cd.pdf",
        "Outside/.lock-Ab12Cd.pdf", // reached only through a link
        "Application Support/default.sqlite",
    };
    for (const QString &file : stale + kept)
        put(file);
    // The link makes Outside's .lock file reachable as Documents/PDF/Away/.lock-Ab12Cd.pdf; since
    // that file must survive, cleanup may not follow links.
    ASSERT_TRUE(QFile::link(at("Outside"), at("Documents/PDF/Away")));

    // Eight paths are stale, so the floor is seven.
    EXPECT_GE(AppFileCare::removeStaleTemporaries(), stale.size() - 1); // the generation folder goes whole
    QStringList expected = kept;
    expected.sort();
    // Fails on any stale file left or kept file lost; each kept path appears once, so the listing
    // must not repeat Outside's files under the link.
    EXPECT_EQ(filesBelow(root.path()), expected);
    EXPECT_TRUE(QFileInfo(at("Documents/PDF/Away")).isSymLink());
}

TEST_F(AppFileCareTest, AtStartTheAppsFilesBecomeItsUsersAloneAndSoDoesWhatItMakesAfterwards)
{
    put("Documents/PDF/Visit/report.pdf");
    put("Application Support/default.sqlite-wal");
    put("Application Support/Preferences.json", "{}");
    put("Caches/tmpxls/Visits.xlsx");
    put("Outside/theirs.pdf");
    ASSERT_TRUE(QFile::link(at("Outside/theirs.pdf"), at("Documents/PDF/Visit/linked.pdf")));
    // Folders start at 0755 and files at 0644, so each private mode checked below is a change
    // makeFilesPrivate made and not a creation default.
    for (const char *folder : {"Documents", "Documents/PDF", "Documents/PDF/Visit", "Application Support", "Caches",
                               "Caches/tmpxls", "Outside"})
        ::chmod(QFile::encodeName(at(folder)).constData(), 0755);
    for (const char *file : {"Documents/PDF/Visit/report.pdf", "Application Support/default.sqlite-wal",
                             "Application Support/Preferences.json", "Caches/tmpxls/Visits.xlsx", "Outside/theirs.pdf"})
        ::chmod(QFile::encodeName(at(file)).constData(), 0644);

    // Handed to PrivateFiles::restoreModes only after the files below are made, so what
    // makeFilesPrivate sets stays in force while they are created.
    const unsigned before = AppFileCare::makeFilesPrivate();
    for (const char *folder :
         {"Documents", "Documents/PDF", "Documents/PDF/Visit", "Application Support", "Caches", "Caches/tmpxls"})
        EXPECT_EQ(modeOf(at(folder)), 0700) << folder;
    for (const char *file : {"Documents/PDF/Visit/report.pdf", "Application Support/default.sqlite-wal",
                             "Application Support/Preferences.json", "Caches/tmpxls/Visits.xlsx"})
        EXPECT_EQ(modeOf(at(file)), 0600) << file;
    // What a link leads to is not the app's.
    EXPECT_EQ(modeOf(at("Outside")), 0755);
    EXPECT_EQ(modeOf(at("Outside/theirs.pdf")), 0644);

    // What it makes from now on: the database, the settings, a folder, a PDF, a lock, a workbook.
    QFile::remove(at("Application Support/default.sqlite-wal"));
    // With both files gone, the database and settings calls below create them anew, so their modes
    // show how new files are made.
    QFile::remove(at("Application Support/Preferences.json"));
    ASSERT_TRUE(RealmDBHandler::shared().database());
    SettingsStore::standard()->setString(QStringLiteral("SpreadSheet"), QStringLiteral("sheet"));
    // nullopt means the folder was made; Documents/PDF/Receipts must then be 0700.
    ASSERT_EQ(DocumentsHandler::createFolder(QStringLiteral("Receipts")), std::nullopt);
    const QString previous = PDFCreator::documentsRoot();
    PDFCreator::setDocumentsRoot(AppPaths::documents());
    PDFGenerationInputs inputs;
    inputs.rows = {PDFModel(QStringLiteral("Name"), QStringLiteral("Ann"))};
    inputs.formId = QStringLiteral("Site visit");
    inputs.templateName = QStringLiteral("Inspection");
    const PDFResult made = PDFGenerationJob::makeFinalPDF(inputs);
    // Restored before the ASSERT below, so an early return on a failed PDF cannot leave the root
    // pointing into this test's folder.
    PDFCreator::setDocumentsRoot(previous);
    ASSERT_TRUE(made.isWritten()) << made.reason().toStdString();
    ASSERT_EQ(DocumentsHandler::lockPDF(QStringLiteral("Site visit.pdf"), QStringLiteral("Inspection"), "pw"),
              std::nullopt);
    // An empty path means no workbook was written; that is asserted only after the restore, so the
    // restore always runs.
    const QString workbook = ExcelManager::exportFormsOf(QStringLiteral("Inspection")).path;
    PrivateFiles::restoreModes(before);

    ASSERT_FALSE(workbook.isEmpty());
    for (const QString &file :
         {at("Application Support/default.sqlite"), at("Application Support/Preferences.json"), made.path(), workbook})
        EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
    for (const char *folder : {"Documents/PDF/Receipts", "Documents/PDF/Inspection", "Caches/Temporary"})
        EXPECT_EQ(modeOf(at(folder)), 0700) << folder;
}
