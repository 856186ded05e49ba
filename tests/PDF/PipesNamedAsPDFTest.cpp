// A named pipe with a PDF's name, in a PDF folder or picked to import: every
// place that reads a PDF (or a document shown or handed on) refuses it at once
// and says why, instead of waiting for a writer that never comes.
#include "AppWindow.h"
#include "BundleResource.h"
#include "DesktopDocumentPresenter.h"
#include "DocumentsHandler.h"
#include "FileCopy.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "PDFPreviewEditor.h"
#include "PeloraPDFPreviewViewController.h"
#include "PeloraPDFViewController.h"
#include "PipeWatchdog.h"
#include "RegularFileReader.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace {

// The fixture makes two FIFOs named as PDFs before each test, one inside the documents folder
// "Inspection" and one in a separate temporary folder to stand as a file picked for import, then
// shows a window whose navigation stack starts at home so cases can push and present screens.
class PipesNamedAsPDF : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test clock is what MainScheduler::advance steps later on, so timed work such as the
        // viewer's dismissal runs when the test says, not on real time.
        MainScheduler::useTestClock(true);
        // createFolder reports failure as an optional error, so an empty result means the folder
        // exists and filePath below can name a file in it.
        ASSERT_FALSE(DocumentsHandler::createFolder(QStringLiteral("Inspection")).has_value());
        pipe = *DocumentsHandler::filePath(QStringLiteral("pipe.pdf"), QStringLiteral("Inspection"));
        // mkfifo with mode 0600 makes a named pipe for the owner only; opening it to read blocks
        // until a writer opens the other end, which is the wait every case must avoid. A return of
        // 0 means it was made.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The picked pipe lives in elsewhere, outside the documents tree, so importing it is a
        // real copy from another folder.
        picked = elsewhere.filePath(QStringLiteral("scan.pdf"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(picked).constData(), 0600), 0);
        window = std::make_unique<AppWindow>();
        window->resize(390, 844);
        home = new ViewController;
        navigation = new NavigationController(home);
        window->setRootViewController(navigation);
        window->show();
        // Lets the window's show and layout finish before any case pushes or presents onto home.
        settleUi();
    }
    void TearDown() override
    {
        // The window and its screens go first, with their events settled while the test clock is
        // still on, before the clock is switched back.
        window.reset();
        settleUi();
        MainScheduler::useTestClock(false);
    }

    // Declared before window, so it is destroyed after the window and the screens that used its
    // folders.
    TempRoot root;
    QTemporaryDir elsewhere;
    QString pipe;   // Documents/PDF/Inspection/pipe.pdf
    QString picked; // a pipe picked to import
    std::unique_ptr<AppWindow> window;
    ViewController *home = nullptr;
    NavigationController *navigation = nullptr;
};

} // namespace

// Each way of reading a PDF runs in turn under a watchdog; a case passes only if it returns
// without the watchdog acting and both FIFOs are still FIFOs afterwards.
TEST_F(PipesNamedAsPDF, EveryReadOfAPDFOrDocumentRefusesItAtOnceAndSaysWhy)
{
    const QString folder = QStringLiteral("Inspection");
    const QString file = QStringLiteral("pipe.pdf");
    // Said as it is: the item is there, but it is no regular file.
    const auto saysNoRegularFile = [](const std::optional<DocumentsError> &error) {
        // An ASSERT inside a lambda only returns from the lambda, so a wrong error skips the text
        // check for that case while the loop goes on; it also guarantees error has a value before
        // it is dereferenced.
        ASSERT_EQ(error, DocumentsError::NotRegularFile);
        EXPECT_TRUE(documentsErrorText(*error).contains("not a regular file"))
            << documentsErrorText(*error).toStdString();
    };
    // The label names the case in the failure trace and is handed to the watchdog; run reads the
    // pipe through one path of the app.
    const struct Open {
        const char *label;
        std::function<void()> run;
    } opens[] = {
        {"Import PDF",
         [&] {
             // Besides the error, no scan.pdf may appear in the folder, so a refused import leaves
             // no partial copy.
             saysNoRegularFile(DocumentsHandler::copyFile(picked, folder));
             EXPECT_FALSE(QFileInfo::exists(*DocumentsHandler::filePath(QStringLiteral("scan.pdf"), folder)));
         }},
        {"Lock PDF", [&] { saysNoRegularFile(DocumentsHandler::lockPDF(file, folder, QStringLiteral("pw"))); }},
        {"whether it is locked", [&] { EXPECT_FALSE(DocumentsHandler::isEncrypted(file, folder)); }},
        {"markup",
         [&] {
             // saveMarks gets the pipe's path and one ink stroke of two points on page 0; the
             // result must fail with a reason naming a named pipe.
             const PDFResult result = PDFPreviewEditor::saveMarks(
                 pipe, QString(), {PDFMark::ink(0, {QPointF(10, 10), QPointF(20, 20)}, Qt::black, 2)});
             EXPECT_TRUE(result.isFailed());
             EXPECT_TRUE(result.reason().contains("named pipe")) << result.reason().toStdString();
         }},
        {"stamping",
         [&] {
             // The stamp and the page renderer's empty image only have to be valid arguments,
             // since the call is expected to fail.
             QImage stamp(40, 20, QImage::Format_ARGB32);
             stamp.fill(Qt::red);
             const PDFResult result = PDFPreviewEditor::stampLastFormPage(pipe, QString(), stamp,
                                                                          [](int, const QSize &) { return QImage(); });
             EXPECT_TRUE(result.isFailed());
             EXPECT_TRUE(result.reason().contains("named pipe")) << result.reason().toStdString();
         }},
        {"the preview screen",
         [&] {
             // The preview screen gets the folder and file name, not a path, so it has to find the
             // pipe itself when it loads after the push.
             auto *screen = new PeloraPDFPreviewViewController;
             screen->setTemplateName(folder);
             screen->setFormId(file);
             navigation->pushViewController(screen, false);
             settleUi();
             // No pages and a previewMessage label naming a named pipe show the screen refused the
             // file instead of opening it.
             EXPECT_EQ(screen->pageCount(), 0);
             const auto *message = window->findChild<QLabel *>(QStringLiteral("previewMessage"));
             ASSERT_NE(message, nullptr);
             EXPECT_TRUE(message->text().contains("named pipe")) << message->text().toStdString();
             // Popping before the next case puts the stack back to home alone.
             navigation->popViewController(false);
             settleUi();
         }},
        {"the generated PDF's viewer",
         [&] {
             // The viewer is handed the pipe's URL directly along with its name and folder.
             auto *viewer = new PeloraPDFViewController(QUrl::fromLocalFile(pipe), file, folder);
             home->present(viewer);
             settleUi();
             // A null document means the viewer loaded nothing from the pipe.
             EXPECT_EQ(viewer->document(), nullptr);
             home->dismiss();
             // Stepping the test clock one second lets the dismissal finish before the next case
             // presents anything on home.
             MainScheduler::advance(1.0);
             settleUi();
         }},
        {"the document preview", [&] { EXPECT_FALSE(DesktopDocumentPresenter().presentDocument(home, pipe)); }},
        {"a copy to share or open with",
         [&] {
             const QString target = elsewhere.filePath(QStringLiteral("copy.pdf"));
             // copy returns an optional problem text: it must have one naming the pipe, and the
             // target must not be created.
             const std::optional<QString> problem = FileCopy::copy(pipe, target, RegularFileReader::documentLimit);
             ASSERT_TRUE(problem.has_value());
             EXPECT_TRUE(problem->contains("named pipe")) << problem->toStdString();
             EXPECT_FALSE(QFileInfo::exists(target));
         }},
        {"a document shown by its address", [&] { EXPECT_FALSE(BundleResource::read(QUrl::fromLocalFile(pipe))); }},
    };
    // Each case gets its own watchdog scope, so a case that blocks is reported under its own label
    // and the rest still run.
    for (const Open &open : opens) {
        SCOPED_TRACE(open.label);
        bool letGo = false;
        {
            // The watchdog is given both FIFO paths; fired() tells whether it had to step in
            // because the case was still waiting on a pipe.
            PipeWatchdog watchdog({pipe, picked}, QString::fromUtf8(open.label));
            open.run();
            // Read inside the block, since the watchdog is destroyed at its closing brace.
            letGo = watchdog.fired();
        }
        EXPECT_FALSE(letGo) << "it waited on the pipe";
        // The pipes are left as they were.
        for (const QString &path : {pipe, picked}) {
            // lstat reads the directory entry itself, so S_ISFIFO shows no case replaced the pipe
            // with a regular file or removed it.
            struct stat info {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode)) << path.toStdString();
        }
    }
}
