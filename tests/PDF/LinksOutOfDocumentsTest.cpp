// No write of a PDF leaves Documents through a symbolic link: the file, or
// the folder it lies in, linked to a place elsewhere is refused with a
// reason, and nothing there changes.
#include "SignScreenFixture.h"

#include "DocumentsHandler.h"
#include "PDFGenerationJob.h"
#include "PDFPreviewEditor.h"
#include "VerifiedFileReplace.h"

#include <functional>

#include <unistd.h>

using namespace pdftest;

namespace {

class LinksOutOfDocuments : public SignScreenTest {
protected:
    QString outside(const QString &name = QString()) const
    {
        return root.path() + QStringLiteral("/Outside") + (name.isEmpty() ? QString() : u'/' + name);
    }
};

} // namespace

TEST_F(LinksOutOfDocuments, EveryWriterRefusesALinkedFileOrFolderAndWritesNothingWhereItLeads)
{
    const QByteArray theirs = PDFCreator::renderTablePDF(formRows(2), std::nullopt, std::nullopt, std::nullopt,
                                                         QStringLiteral("Theirs"), std::nullopt);
    ASSERT_FALSE(theirs.isEmpty());
    const QString inFolder = pdfPath("Inspection", "Site visit");
    PDFGenerationInputs inputs;
    inputs.rows = formRows(3);
    inputs.formId = QStringLiteral("Site visit");
    inputs.templateName = QStringLiteral("Inspection");
    inputs.watermark = QStringLiteral("DRAFT");
    // Refused, and for the link: a reason that names it, not a write that
    // merely failed.
    const auto failed = [](const PDFResult &result) {
        EXPECT_TRUE(result.reason().contains(QStringLiteral("link"))) << result.reason().toStdString();
        return result.isFailed();
    };
    const auto refused = [](const std::optional<DocumentsError> &error) {
        EXPECT_EQ(error, DocumentsError::LinkRefused);
        return error.has_value();
    };
    using Writer = std::function<bool()>;
    const struct {
        const char *what;
        Writer write; // true when the writer refused, as it must
    } writers[] = {
        {"generating the form's PDF", [&] { return failed(PDFGenerationJob::makeFinalPDF(inputs)); }},
        {"saving markup",
         [&] {
             return failed(PDFPreviewEditor::saveMarks(inFolder, QString(),
                                                       {PDFMark::ink(0, {{50, 50}, {120, 80}}, Qt::red, 3)}));
         }},
        {"stamping",
         [&] {
             // A blank page: the stamp finds its room and is written.
             const auto blank = [](int, const QSize &pixels) {
                 return solid(Qt::white, pixels.width(), pixels.height());
             };
             return failed(PDFPreviewEditor::stampLastFormPage(inFolder, QString(), solid(Qt::red), blank));
         }},
        {"locking", [&] { return refused(DocumentsHandler::lockPDF("Site visit.pdf", "Inspection", "s3cret")); }},
    };
    // The link is there from the start, or put in place while the new file
    // is being written, after every check a writer makes before it writes:
    // only the replace itself can see that one.
    for (const bool meanwhile : {false, true}) {
        for (const bool linkedFolder : {false, true}) {
            for (const auto &writer : writers) {
                SCOPED_TRACE(std::string(writer.what) + (linkedFolder ? " in a linked folder" : " of a linked file") +
                             (meanwhile ? ", linked while writing" : ""));
                QDir(root.documents()).removeRecursively();
                QDir(outside()).removeRecursively();
                QDir(root.path() + QStringLiteral("/Moved")).removeRecursively();
                putFile(outside(QStringLiteral("Site visit.pdf")), theirs);
                QDir().mkpath(root.documents() + QStringLiteral("/PDF"));
                const QString linked = linkedFolder ? QFileInfo(inFolder).path() : inFolder;
                const QString linkTarget = linkedFolder ? outside() : outside(QStringLiteral("Site visit.pdf"));
                const auto putLink = [&] {
                    QDir().mkpath(QFileInfo(linked).path());
                    return QFile::link(linkTarget, linked);
                };
                // Lives as long as the sync step that the writer calls later.
                bool swapped = false;
                if (meanwhile) {
                    putFile(inFolder, theirs);
                    VerifiedFileReplace::setSyncStepForTesting([&](int fd, VerifiedFileReplace::Synced) {
                        if (!swapped) {
                            swapped = true;
                            QDir().mkpath(root.path() + QStringLiteral("/Moved"));
                            EXPECT_TRUE(QDir().rename(linked, root.path() + QStringLiteral("/Moved/item")));
                            EXPECT_TRUE(putLink());
                        }
                        return ::fsync(fd);
                    });
                } else {
                    ASSERT_TRUE(putLink());
                }
                const bool refusedIt = writer.write();
                VerifiedFileReplace::setSyncStepForTesting({});
                EXPECT_TRUE(refusedIt);
                EXPECT_EQ(filesBelow(outside()), QStringList({"Site visit.pdf"}));
                EXPECT_EQ(PDFTools::readFile(outside(QStringLiteral("Site visit.pdf"))), theirs);
                // The link itself is still there, and nothing was left beside it.
                EXPECT_TRUE(QFileInfo(linkedFolder ? QFileInfo(inFolder).path() : inFolder).isSymLink());
                EXPECT_EQ(filesBelow(AppPaths::temporaries()), QStringList());
            }
        }
    }

    // An import into a linked folder lands nowhere either.
    const QString picked = root.path() + QStringLiteral("/Downloads/new.pdf");
    putFile(picked, theirs);
    EXPECT_EQ(DocumentsHandler::copyFile(picked, QStringLiteral("Inspection")), DocumentsError::LinkRefused);
    EXPECT_EQ(filesBelow(outside()), QStringList({"Site visit.pdf"}));
}
