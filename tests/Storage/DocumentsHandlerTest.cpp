#include "DocumentsHandler.h"
#include "ConsoleLog.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class DocumentsHandlerTest : public ::testing::Test {
protected:
    QString pdf(const QString &relative = QString()) const
    {
        return root.documents() + QStringLiteral("/PDF") + (relative.isEmpty() ? QString() : u'/' + relative);
    }
    void folder(const QString &path) const { ASSERT_TRUE(QDir().mkpath(path)); }
    void file(const QString &path) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    void link(const QString &target, const QString &path) const { ASSERT_TRUE(QFile::link(target, path)); }

    // A tree with every kind of item the root may hold: folders, a hidden
    // folder, stray files and links that stay inside, leave or lead nowhere.
    void makeTree() const
    {
        folder(pdf("Visit"));
        folder(pdf("Audit"));
        folder(pdf("Empty"));
        folder(pdf(".trash"));
        file(pdf(".trash/old.pdf"));
        file(pdf("Visit/a.pdf"));
        file(pdf("Visit/.hidden"));
        file(pdf("Visit/notes.txt"));
        folder(pdf("Visit/inner"));
        file(pdf("Audit/a.pdf"));
        file(pdf("Audit/B.PDF"));
        file(outside() + QStringLiteral("/secret.pdf"));
        link(outside(), pdf("Escape"));
        link(pdf("Visit"), pdf("Alias"));
        link(pdf("Gone"), pdf("Broken"));
        link(pdf("Visit/inner"), pdf("Deep"));
        link(QStringLiteral("."), pdf("Self"));
        folder(pdf("back\\slash"));
        // Many stray files, so that some come before the folders in listing order.
        for (int i = 0; i < 20; ++i)
            file(pdf(QStringLiteral("stray%1.pdf").arg(i)));
        file(pdf(".DS_Store"));
    }
    QString outside() const { return root.path() + QStringLiteral("/Outside"); }

    TempRoot root;
};

TEST_F(DocumentsHandlerTest, FolderNamesAreTheFoldersOfTheTreeOnly)
{
    EXPECT_EQ(DocumentsHandler::folderNames(), std::nullopt); // no PDF folder yet
    folder(pdf());
    EXPECT_EQ(DocumentsHandler::folderNames(), std::nullopt);
    file(pdf("stray.pdf"));
    EXPECT_EQ(DocumentsHandler::folderNames(), std::nullopt); // a stray file is no folder
    QFile::remove(pdf("stray.pdf"));

    makeTree();
    const auto names = DocumentsHandler::folderNames();
    ASSERT_TRUE(names);
    // Links are no folders of the tree, wherever they lead.
    EXPECT_EQ(sorted(*names), (QStringList{"Audit", "Empty", "Visit"}));
}

TEST_F(DocumentsHandlerTest, PdfFilesAreTheVisiblePdfFilesOfOneFolder)
{
    folder(pdf("Visit"));
    EXPECT_EQ(DocumentsHandler::pdfFiles(QStringLiteral("Visit")), QStringList()); // empty, not none
    for (const char *name : {"a.pdf", "B.PDF", "c.Pdf", ".hidden.pdf", "notes.txt", "pdf", "x.pdf.txt", "report.v2.pdf",
                             "name with spaces.pdf"})
        file(pdf(QStringLiteral("Visit/") + QLatin1String(name)));
    folder(pdf("Visit/sub.pdf"));
    link(pdf("Visit/a.pdf"), pdf("Visit/linked.pdf"));
    link(pdf("Visit/missing.pdf"), pdf("Visit/dangling.pdf"));

    const auto names = DocumentsHandler::pdfFiles(QStringLiteral("Visit"));
    ASSERT_TRUE(names);
    // The extension in any case; hidden files, other extensions, folders and
    // dangling links are no PDFs.
    EXPECT_EQ(sorted(*names),
              (QStringList{"B.PDF", "a.pdf", "c.Pdf", "linked.pdf", "name with spaces.pdf", "report.v2.pdf"}));
    // Not through a link, even one inside the tree.
    link(pdf("Visit"), pdf("Alias"));
    EXPECT_EQ(DocumentsHandler::pdfFiles(QStringLiteral("Alias")), std::nullopt);
}

TEST_F(DocumentsHandlerTest, AFolderThatCannotBeListedGivesNoneAndSaysWhy)
{
    file(pdf("stray.pdf"));
    for (const char *name : {"Missing", "stray.pdf"}) {
        ConsoleLog::Capture console;
        EXPECT_EQ(DocumentsHandler::pdfFiles(QLatin1String(name)), std::nullopt) << name;
        ASSERT_EQ(console.lines().size(), 1) << name;
        EXPECT_TRUE(console.lines().first().contains(QLatin1String(name)));
    }
}

TEST_F(DocumentsHandlerTest, FolderNamesThatLeaveThePdfFolderOrAreLinksAreRefused)
{
    makeTree();
    file(root.documents() + QStringLiteral("/old.pdf")); // an old single file outside the tree
    const QString names[] = {QString(),
                             QStringLiteral("."),
                             QStringLiteral(".."),
                             QStringLiteral("a/b"),
                             QStringLiteral("../Outside"),
                             QStringLiteral("Visit/.."),
                             QStringLiteral("back\\slash"),
                             QStringLiteral("Vis") + QChar(u'\0') + QStringLiteral("it"),
                             outside(),
                             QStringLiteral("Escape"),
                             QStringLiteral("Self"),
                             QStringLiteral("Deep"),
                             QStringLiteral("Broken"),
                             QStringLiteral("Alias"),
                             QStringLiteral(".hidden"),
                             QStringLiteral("...")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QtMessageCapture messages;
        EXPECT_EQ(DocumentsHandler::folderPath(name), std::nullopt);
        EXPECT_EQ(DocumentsHandler::pdfFiles(name), std::nullopt);
        EXPECT_TRUE(messages.contains(QtWarningMsg, QStringLiteral("PDF folder refused")));
    }
}

TEST_F(DocumentsHandlerTest, PlainFolderNamesResolveInsideThePdfFolder)
{
    makeTree();
    // Whether the folder exists or not; the PDF folder itself need not exist either.
    const QString names[] = {QStringLiteral("Visit"), QStringLiteral("New folder"), QStringLiteral("Ünïcode -x"),
                             QStringLiteral("a..b")};
    for (const QString &name : names)
        EXPECT_EQ(DocumentsHandler::folderPath(name), pdf(name)) << name.toStdString();
    QDir(pdf()).removeRecursively();
    EXPECT_EQ(DocumentsHandler::folderPath(QStringLiteral("Visit")), pdf("Visit"));
}

TEST_F(DocumentsHandlerTest, TheWalkOverAllFoldersPassesStrayFilesAndKeepsEachFolder)
{
    makeTree();
    const auto names = DocumentsHandler::allPDFFileNames();
    ASSERT_TRUE(names);
    // The PDFs of each folder, whatever the case of their extension; hidden
    // entries, other files, hidden folders, stray files and links leaving the
    // tree do not count, nor does "Alias", a link to Visit.
    EXPECT_EQ(sorted(*names), (QStringList{"B.PDF", "a.pdf", "a.pdf"}));

    const auto files = DocumentsHandler::allPDFFiles();
    ASSERT_TRUE(files);
    QStringList placed;
    for (const PDFListModel &f : *files)
        placed.append(f.folderName.value_or("?") + u'/' + f.pdfFileName.value_or("?"));
    EXPECT_EQ(sorted(placed), (QStringList{"Audit/B.PDF", "Audit/a.pdf", "Visit/a.pdf"}));
}

TEST_F(DocumentsHandlerTest, TheWalkGivesNoneWhenItFindsNoName)
{
    {
        ConsoleLog::Capture console; // no PDF folder: said once
        EXPECT_EQ(DocumentsHandler::allPDFFileNames(), std::nullopt);
        EXPECT_EQ(console.lines().size(), 1);
    }
    folder(pdf("Visit"));
    folder(pdf("Audit"));
    file(pdf("stray.pdf"));
    file(pdf(".hidden/a.pdf"));
    file(pdf("Visit/notes.txt")); // no PDF either
    file(pdf("Visit/.a.pdf"));
    EXPECT_EQ(DocumentsHandler::allPDFFileNames(), std::nullopt);
    EXPECT_EQ(DocumentsHandler::allPDFFiles(), std::nullopt);
}

TEST_F(DocumentsHandlerTest, AFolderThatCannotBeReadIsSkippedNotTheEndOfTheWalk)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    file(pdf("Closed/a.pdf"));
    file(pdf("Open/b.pdf"));
    ASSERT_TRUE(QFile::setPermissions(pdf("Closed"), QFileDevice::Permissions()));
    QtMessageCapture messages;
    EXPECT_EQ(DocumentsHandler::allPDFFileNames(), QStringList{"b.pdf"});
    EXPECT_EQ(DocumentsHandler::pdfFiles(QStringLiteral("Closed")), std::nullopt);
    QFile::setPermissions(pdf("Closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
