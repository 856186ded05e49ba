/*
 * Checks LocalPDFFolderActions against a temporary documents folder holding a PDF folder with real
 * subfolders, loose files, a folder outside it, and two symlinks, one pointing outside and one to
 * a sibling inside. deleteFolder must remove only a real folder named directly inside the PDF
 * folder, refusing every other name with a logged reason, and shareFolder must hand the path and
 * the presenter to the installed share sheet.
 */
#include "LocalPDFFolderActions.h"
#include "QtMessageCapture.h"
#include "RecordingShareSheet.h"
#include "ScopedSharedService.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class LocalPDFFolderActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdf = root.documents() + "/PDF";
        outside = root.path() + "/Outside";
        // Invoices gets a nested folder so deletion is seen to be recursive.
        for (const QString &dir : {pdf + "/Invoices/nested", pdf + "/Receipts", outside})
            ASSERT_TRUE(QDir().mkpath(dir));
        for (const QString &file : {pdf + "/Invoices/a.pdf", pdf + "/Invoices/nested/b.pdf", pdf + "/Receipts/c.pdf",
                                    outside + "/keep.pdf", pdf + "/loose.pdf"}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4");
        }
        // LinkOut points outside the PDF folder and LinkIn to a folder inside it; both must be
        // refused, so a link is rejected whether or not its target is inside.
        ASSERT_TRUE(QFile::link(outside, pdf + "/LinkOut"));
        ASSERT_TRUE(QFile::link(pdf + "/Receipts", pdf + "/LinkIn"));
    }

    TempRoot root;
    QString pdf;
    QString outside;
    LocalPDFFolderActions actions;
};

} // namespace

TEST_F(LocalPDFFolderActionsTest, DeletesARealFolderInsideThePDFFolderWithEverythingInIt)
{
    EXPECT_TRUE(actions.deleteFolder("Invoices"));
    EXPECT_FALSE(QFileInfo::exists(pdf + "/Invoices"));
    EXPECT_TRUE(QFileInfo::exists(pdf + "/Receipts/c.pdf"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.pdf"));
}

TEST_F(LocalPDFFolderActionsTest, RefusesAnythingThatIsNotARealFolderDirectlyInsideThePDFFolder)
{
    for (const char *name :
         {"", ".", "..", "../Outside", "Receipts/../Invoices", "Missing", "loose.pdf", "LinkOut", "LinkIn"}) {
        QtMessageCapture capture;
        EXPECT_FALSE(actions.deleteFolder(name)) << name;
        EXPECT_FALSE(capture.messages.isEmpty()) << name << ": the reason is reported";
    }
    for (const QString &kept :
         {pdf + "/Invoices/nested/b.pdf", pdf + "/Receipts/c.pdf", outside + "/keep.pdf", pdf + "/loose.pdf"})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    // The link itself stays in place, not only its target.
    EXPECT_TRUE(QFileInfo(pdf + "/LinkOut").isSymLink());
}

TEST_F(LocalPDFFolderActionsTest, WithoutAPDFFolderNothingIsDeleted)
{
    // With the PDF folder gone the name cannot resolve, and the outside file must survive.
    ASSERT_TRUE(QDir(pdf).removeRecursively());
    QtMessageCapture capture;
    EXPECT_FALSE(actions.deleteFolder("Invoices"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.pdf"));
}

TEST_F(LocalPDFFolderActionsTest, SharingHandsTheFolderToTheShareSheet)
{
    auto sheet = std::make_shared<RecordingShareSheet>();
    // Installs the recording sheet as the shared ShareSheet for this scope only.
    ScopedSharedService<ShareSheet> installed(sheet);
    ViewController presenter;
    actions.shareFolder(pdf + "/Receipts", &presenter);
    ASSERT_EQ(sheet->requests.size(), 1);
    EXPECT_EQ(sheet->requests.first().filePath, pdf + "/Receipts");
    EXPECT_EQ(sheet->requests.first().presenter, &presenter);
}
