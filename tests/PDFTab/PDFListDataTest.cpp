/*
 * Exercises the PDF list's data side against files in a temporary root. The view model reads
 * folders into rows published through passSubject, and renames, locks or deletes one file chosen
 * by its id and folder fields. It also refuses uploads before any request leaves. Alongside, it
 * checks name rules, importing a PDF without overwriting, and telling encrypted PDFs from plain or
 * broken ones. A recording view stands in for the screen so alerts compare as text.
 */
#include "AWSTestSupport.h"
#include "DocumentsHandler.h"
#include "FakeHttpServer.h"
#include "IsolatedConfigFolders.h"
#include "NameRule.h"
#include "PDFListUIModel.h"
#include "PDFListViewModel.h"
#include "PDFNameCheck.h"
#include "PDFTabTestSupport.h"

#include <QProcess>
#include <QStandardPaths>

using namespace pdftab;

namespace {

// The screen as the view model sees it: the alerts it was asked for.
class RecordingPDFListView : public PDFListView {
public:
    // Keeps each alert as "title / message" and shows nothing.
    void showAlertAfterDelay(const QString &title, const QString &message) override
    {
        alerts.append(title + " / " + message);
    }
    QStringList alerts;
};

struct Listed {
    QString name;
    QString folder;
    bool operator==(const Listed &) const = default;
};

QList<Listed> listed(const std::optional<QList<Tavrix::ListUIModelPtr>> &rows)
{
    QList<Listed> result;
    for (const Tavrix::ListUIModelPtr &row : rows.value_or(QList<Tavrix::ListUIModelPtr>()))
        result.append({row->name.value_or("<none>"), PDFListUIModel::folderOf(row).value_or("<none>")});
    std::sort(result.begin(), result.end(),
              [](const Listed &a, const Listed &b) { return a.folder + a.name < b.folder + b.name; });
    return result;
}

} // namespace

TEST(PDFListData, RowsCarryTheFileNameAndItsFolderAndAnEmptyFolderStillSendsRows)
{
    TempRoot root;
    makeFolder("A", {"one.pdf", "two.PDF", ".hidden.pdf", "readme.txt"});
    makeFolder("B", {"one.pdf"});
    makeFolder("Empty");
    RecordingPDFListView view;
    PDFListViewModel model(&view);
    EXPECT_EQ(model.passSubject->value(), std::nullopt) << "nothing until the first read";

    model.templateName = "A";
    model.executeRead();
    // Only names ending in .pdf, in any case, and not starting with a dot are listed; the text
    // file and the hidden file are left out.
    EXPECT_EQ(listed(model.passSubject->value()), (QList<Listed>{{"one.pdf", "A"}, {"two.PDF", "A"}}));
    const Tavrix::ListUIModelPtr row = model.passSubject->value()->first();
    EXPECT_EQ(row->templateName, row->name);
    EXPECT_EQ(row->inputType, "");
    EXPECT_EQ(row->formName, std::nullopt);

    model.templateName.reset();
    model.executeRead();
    EXPECT_EQ(listed(model.passSubject->value()),
              (QList<Listed>{{"one.pdf", "A"}, {"two.PDF", "A"}, {"one.pdf", "B"}}));

    // An empty folder, a missing one and a path climbing out of the root all publish an empty list
    // rather than nothing.
    for (const char *folder : {"Empty", "Missing", "../.."}) {
        model.templateName = folder;
        model.executeRead();
        ASSERT_TRUE(model.passSubject->value()) << folder;
        EXPECT_TRUE(model.passSubject->value()->isEmpty()) << folder;
    }

    // A record without a file name makes no row; the others keep their order.
    model.publishRows({PDFListModel{"x.pdf", "A"}, PDFListModel{std::nullopt, "A"}, PDFListModel{"y.pdf", "B"}});
    // Three records go in and two rows come out: the unnamed one is dropped and y.pdf moves up to
    // index 1.
    EXPECT_EQ(model.passSubject->value()->size(), 2);
    EXPECT_EQ(model.passSubject->value()->at(1)->name, "y.pdf");
}

TEST(PDFListData, SingleFileOperationsUseTheRowsFolderAndSayWhyNothingChanged)
{
    TempRoot root;
    makeFolder("A", {"same.pdf"});
    makeFolder("B", {"same.pdf", "taken.pdf"});
    RecordingPDFListView view;
    PDFListViewModel model(&view); // every folder

    model.updateModelId = "same.pdf";
    EXPECT_EQ(model.fileURL(), std::nullopt) << "no folder, no location";
    EXPECT_FALSE(model.isEncrypted());
    // Once the folder is set, the location is the file in that folder, even though the model reads
    // every folder.
    model.modelFolderName = "B";
    EXPECT_EQ(model.fileURL(), QUrl::fromLocalFile(filePath("B", "same.pdf")));

    model.updatedModelId = "taken.pdf";
    // A rename onto a name already in the same folder fails with UpdateErrorSameName and also
    // raises the alert through the view.
    EXPECT_EQ(model.renamePDF(), DocumentsError::UpdateErrorSameName);
    EXPECT_EQ(view.alerts, QStringList{"Error / File with same name already exists. Please use a different name."});
    model.updatedModelId = "moved.pdf";
    EXPECT_EQ(model.renamePDF(), std::nullopt);
    EXPECT_EQ(filesIn("B"), QStringList({"moved.pdf", "taken.pdf"}));
    // The same-named file in A is left alone, because the rename works only in the row's folder.
    EXPECT_EQ(filesIn("A"), QStringList{"same.pdf"});
    // The list was read again after it.
    EXPECT_EQ(model.passSubject->value()->size(), 3);

    model.updateModelId = "moved.pdf";
    // The lock checks use updateModelId, now the renamed file; an empty password is refused and
    // leaves the file unlocked.
    EXPECT_EQ(model.lockPDF(""), DocumentsError::EmptyPassword);
    EXPECT_FALSE(model.isEncrypted());
    EXPECT_EQ(model.lockPDF("pw"), std::nullopt);
    EXPECT_TRUE(model.isEncrypted());
    EXPECT_EQ(model.lockPDF("again"), DocumentsError::AlreadyEncrypted);

    model.deleteModelId = "taken.pdf";
    EXPECT_EQ(model.deletePDF(), std::nullopt);
    // A second delete of the same id finds nothing.
    EXPECT_EQ(model.deletePDF(), DocumentsError::FileMissing);
    EXPECT_EQ(filesIn("B"), QStringList{"moved.pdf"});
    // Deleted meanwhile: not encrypted, though its location is still known.
    model.updateModelId = "taken.pdf";
    EXPECT_FALSE(model.isEncrypted());
    // fileURL is built from folder and name alone, so it stays set for a file that is gone.
    EXPECT_TRUE(model.fileURL());
}

TEST(PDFListData, AnUploadThatCannotStartSaysWhyOnTheNextTurnWithoutARequest)
{
    TempRoot root;
    IsolatedConfigFolders config;
    AWSHandler::shared().reset();
    FakeHttpServer service([](const FakeHttpRequest &) { return FakeHttpResponse::json(200, {}); });
    // Storage settings point at the fake server, so any request that did go out would show in
    // service.requests().
    awstest::writeStorageSettings(root.applicationSupport(), service.url(), service.url());
    makeFolder("A", {"a.pdf"});
    MainScheduler::useTestClock(true);
    RecordingPDFListView view;

    const QString configuration = AWSHandler::configFolderPath() + "/amplifyconfiguration.json";
    // The name case writes a configuration, so the reason it is refused on is the name rather than
    // a missing configuration.
    const struct {
        const char *what;
        std::optional<QString> file;
        std::optional<QString> folder;
        QByteArray configurationText; // empty: none imported
        QString reason;
    } cases[] = {
        {"no file, no folder", std::nullopt, std::nullopt, {}, "the file or its folder has no name"},
        {"no folder", "a.pdf", std::nullopt, {}, "the file or its folder has no name"},
        {"a name leaving its folder", "../a.pdf", "A", awstest::amplifyConfiguration("us-east-1:pool", "bucket"),
         "the name is not allowed"},
        {"nothing imported", "a.pdf", "A", {}, "No cloud configuration has been imported."},
        {"a file that is no configuration", "a.pdf", "A", "{\"auth\": {}}",
         "“amplifyconfiguration.json” can't be used: \"auth.plugins\" is missing."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no loaded handler and no configuration folder, so only its own
        // text, if any, is seen.
        AWSHandler::shared().reset();
        QDir(AWSHandler::configFolderPath()).removeRecursively();
        if (!c.configurationText.isEmpty())
            awstest::writeFile(configuration, c.configurationText);
        PDFListViewModel model(&view);
        model.syncModelId = c.file;
        model.templateName = c.folder;
        QList<std::pair<AWSAmplifyStatus, QString>> outcomes;
        model.uploadPDF([&](AWSAmplifyStatus status, const QString &reason) { outcomes.append({status, reason}); });
        EXPECT_TRUE(outcomes.isEmpty()) << "not on the caller's turn";
        // advance(0) runs the tasks due now, which is where the single uploadError is delivered.
        MainScheduler::advance(0);
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes[0].first, AWSAmplifyStatus::uploadError);
        EXPECT_TRUE(outcomes[0].second.contains(c.reason)) << outcomes[0].second.toStdString();
    }
    EXPECT_TRUE(service.requests().isEmpty());
    MainScheduler::useTestClock(false);
}

TEST(PDFNames, RenamedFileNamesAndFolderNames)
{
    struct Case {
        QString entered;
        std::optional<QString> renamed;
        std::optional<QString> folder;
    };
    // 300 characters is over the limit for both a file name and a folder name.
    const QString longName(300, QLatin1Char('x'));
    // Names already ending in .pdf, in any case, keep it and anything else gains it, with blanks
    // around trimmed. An empty stem, a leading dot, "..", either slash, a line break and an
    // over-long name are refused for both.
    const Case cases[] = {
        {"a", "a.pdf", "a"},
        {"a.pdf", "a.pdf", "a.pdf"},
        {"a.PDF", "a.PDF", "a.PDF"},
        {"a.pdf.pdf", "a.pdf.pdf", "a.pdf.pdf"},
        {"report.docx", "report.docx.pdf", "report.docx"},
        {"  Site  ", "Site.pdf", "Site"},
        {"Ünïcode 日本", "Ünïcode 日本.pdf", "Ünïcode 日本"},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {".pdf", std::nullopt, std::nullopt},
        {".hidden", std::nullopt, std::nullopt},
        {"..", std::nullopt, std::nullopt},
        {"a/b", std::nullopt, std::nullopt},
        {"a\\b", std::nullopt, std::nullopt},
        {"line\nbreak", std::nullopt, std::nullopt},
        {longName, std::nullopt, std::nullopt},
        // No room left for ".pdf", but a folder name.
        {QString(NameRule::maximumNameBytes() - 2, QLatin1Char('y')), std::nullopt,
         QString(NameRule::maximumNameBytes() - 2, QLatin1Char('y'))},
    };
    // In the N − 2 "y" case, with a limit of N bytes, the folder name fits but the file name would
    // need N + 2 once .pdf is added.
    for (const Case &c : cases) {
        QString problem;
        EXPECT_EQ(PDFNameCheck::renamedFileName(c.entered, &problem), c.renamed) << c.entered.toStdString();
        // problem is filled exactly when no name comes back, and is cleared between the two calls.
        EXPECT_EQ(problem.isEmpty(), c.renamed.has_value()) << c.entered.toStdString();
        problem.clear();
        EXPECT_EQ(PDFNameCheck::folderName(c.entered, &problem), c.folder) << c.entered.toStdString();
        EXPECT_EQ(problem.isEmpty(), c.folder.has_value()) << c.entered.toStdString();
    }
}

TEST(PDFImport, CopiesWholeWithoutOverwritingAndLeavesTheOriginal)
{
    TempRoot root;
    makeFolder("In", {"taken.pdf"});
    const QByteArray bytes = pdfBytes(2);
    const QString source = root.path() + "/outside/new.pdf";
    writeFile(source, bytes);
    writeFile(root.path() + "/outside/taken.pdf", "other bytes");
    writeFile(root.path() + "/outside/notes.txt", "text");

    // A fresh name copies: the new file has the source's bytes, and the source stays where it was.
    EXPECT_EQ(DocumentsHandler::copyFile(source, "In"), std::nullopt);
    EXPECT_EQ(contents(filePath("In", "new.pdf")), bytes);
    EXPECT_EQ(contents(source), bytes);

    const QByteArray taken = contents(filePath("In", "taken.pdf"));
    // The same name is refused whatever the bytes (the outside taken.pdf differs, new.pdf
    // matches). A missing path and a directory both count as FileMissing, the target folder must
    // exist, and ".." is refused as a name.
    const struct {
        QString source;
        QString folder;
        DocumentsError error;
    } refused[] = {
        {root.path() + "/outside/taken.pdf", "In", DocumentsError::UpdateErrorSameName},
        {source, "In", DocumentsError::UpdateErrorSameName},
        {root.path() + "/outside/notes.txt", "In", DocumentsError::NotAPDF},
        {root.path() + "/outside/missing.pdf", "In", DocumentsError::FileMissing},
        {root.path() + "/outside", "In", DocumentsError::FileMissing},
        {source, "Missing", DocumentsError::FolderMissing},
        {source, "..", DocumentsError::InvalidName},
    };
    for (const auto &r : refused)
        EXPECT_EQ(DocumentsHandler::copyFile(r.source, r.folder), r.error) << r.source.toStdString();
    EXPECT_EQ(contents(filePath("In", "taken.pdf")), taken);
    EXPECT_EQ(filesIn("In"), QStringList({"new.pdf", "taken.pdf"})) << "no temporary file is left";
    // The ".." case left nothing in the documents folder itself.
    EXPECT_FALSE(QFileInfo::exists(root.documents() + "/new.pdf"));
}

TEST(PDFLockTest, EveryKindOfEncryptionIsSeenAndNothingElseIs)
{
    if (QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    TempRoot root;
    const QString plain = root.path() + "/plain.pdf";
    writeFile(plain, pdfBytes(2));
    const auto encrypted = [&](const QString &name, const QStringList &encryption) {
        const QString out = root.path() + "/" + name;
        // --allow-weak-crypto lets qpdf write the 40-bit and RC4 cases; after --encrypt come the
        // user password, owner password and key length, closed by --.
        QStringList arguments{"--allow-weak-crypto", "--encrypt"};
        arguments << encryption << "--" << plain << out;
        QProcess qpdf;
        qpdf.start("qpdf", arguments);
        EXPECT_TRUE(qpdf.waitForFinished()) << name.toStdString();
        EXPECT_EQ(qpdf.exitCode(), 0) << name.toStdString() << qpdf.readAllStandardError().toStdString();
        return out;
    };
    // Key lengths 40, 128 and 256 with RC4 and AES all count as encrypted. So does a file with an
    // empty user password and only an owner password. A missing file does not.
    const struct {
        QString path;
        bool isEncrypted;
    } cases[] = {
        {plain, false},
        {encrypted("rc4-40.pdf", {"user", "owner", "40"}), true},
        {encrypted("rc4-128.pdf", {"user", "owner", "128", "--use-aes=n"}), true},
        {encrypted("aes-128.pdf", {"user", "owner", "128", "--use-aes=y"}), true},
        {encrypted("aes-256.pdf", {"user", "owner", "256"}), true},
        {encrypted("owner-only.pdf", {"", "owner", "256"}), true},
        {root.path() + "/missing.pdf", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentsHandler::isEncryptedFile(c.path), c.isEncrypted) << c.path.toStdString();
    writeFile(root.path() + "/text.pdf", "not a PDF at all");
    EXPECT_FALSE(DocumentsHandler::isEncryptedFile(root.path() + "/text.pdf"));
    // The first 400 bytes of the AES-256 file keep its start but lose the rest.
    writeFile(root.path() + "/cut.pdf", contents(root.path() + "/aes-256.pdf").left(400));
    // A cut file opens neither way: it is not shown as locked, and asking
    // must not crash.
    EXPECT_FALSE(DocumentsHandler::isEncryptedFile(root.path() + "/cut.pdf"));
}
