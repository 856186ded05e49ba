/*
 * Tests the desktop share sheet, file picker and document preview on files written under a
 * TempRoot. For the fixture's lifetime a RecordingAppLauncher is installed as the
 * DefaultAppLauncher, so every "Open with…" can be checked through its recorded paths and
 * contents. The share sheet appears as an action-sheet AlertController. Saving goes through a
 * QFileDialog named "shareSaveDialog", which choose fills and accepts as a person would, and each
 * way through must end in exactly one ShareSheet::Result in results. Previews are opened through
 * DesktopDocumentPresenter and driven by the object names of their child widgets, with find
 * settling the UI before each lookup.
 */
#include "AlertController.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "DesktopAppLauncher.h"
#include "DesktopDocumentPresenter.h"
#include "DesktopFilePicker.h"
#include "DesktopKeys.h"
#include "DesktopShareSheet.h"
#include "DocumentPreviewViewController.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "RecordingAppLauncher.h"
#include "ScopedSharedService.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBuffer>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

QByteArray makePdf(int pages)
{
    // Writes a PDF of the given number of pages into memory. newPage comes before every page but
    // the first, so pages=3 gives three pages, marked "Page 1" to "Page 3".
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Page %1").arg(i + 1));
    }
    // Ending the painter finishes the document into data before it is returned.
    painter.end();
    return data;
}

// As a person does in a file dialog: type the path and press the button.
void choose(QFileDialog *dialog, const QString &path)
{
    // A fatal ASSERT in this void helper returns only from choose, not from the calling test.
    auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // QFileDialog's accept is protected, so it is reached through QDialog. The call still
    // dispatches virtually, so the file dialog's own accept logic runs, as if Save or Open were
    // pressed.
    static_cast<QDialog *>(dialog)->accept(); // what Save / Open does
    settleUi();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing target never equals
    // non-empty expected bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ShareAndPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        window = std::make_unique<AppWindow>();
        screen = new ViewController;
        window->setRootViewController(new NavigationController(screen));
        window->show();
        settleUi();
    }
    void TearDown() override
    {
        window.reset();
        settleUi();
        MainScheduler::useTestClock(false);
    }
    QString write(const QString &name, const QByteArray &data)
    {
        // Parent folders are made first, so nested names such as "PDF/Visit/report.pdf" work. The
        // path is returned even if the write fails.
        const QString path = root.path() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    template <class T> T *find(const QString &name) const
    {
        // Settling first lets widgets created by queued work exist before the lookup, which finds
        // only objects somewhere under the window.
        settleUi();
        return window->findChild<T *>(name);
    }
    // Share the file and record every completion.
    void share(const QString &path)
    {
        // A temporary DesktopShareSheet; every completion is appended to results, so tests can
        // count that exactly one arrives.
        DesktopShareSheet().share(screen, path, [this](const ShareSheet::Result &r) { results.append(r); });
        settleUi();
    }
    // The save dialog of the sheet, and a path chosen in it.
    void saveAs(const QString &target)
    {
        auto *dialog = find<QFileDialog>("shareSaveDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        choose(dialog, target);
    }

    TempRoot root;
    std::unique_ptr<AppWindow> window;
    ViewController *screen = nullptr;
    QList<ShareSheet::Result> results;
    std::shared_ptr<RecordingAppLauncher> launcher = std::make_shared<RecordingAppLauncher>();
    // launcher is declared before installed, so it already exists when installed is built from it.
    ScopedSharedService<DefaultAppLauncher> installed{launcher};
};

TEST_F(ShareAndPreview, SaveACopyWritesTheSameBytesAndCompletesOnce)
{
    const QByteArray pdf = makePdf(2);
    const QString source = write("PDF/Visit/report.pdf", pdf);
    share(source);
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alertTitle(), "report.pdf");
    EXPECT_EQ(sheet->preferredStyle(), AlertController::Style::ActionSheet);
    QStringList titles;
    for (const AlertAction &a : sheet->actions())
        titles << a.title;
    EXPECT_EQ(titles, (QStringList{"Save a copy…", "Open with…", "Cancel"}));

    // "Save a copy…" opens the save dialog; the Desktop folder is made first so the chosen path's
    // folder exists.
    ASSERT_TRUE(sheet->pressAction("Save a copy…"));
    const QString target = root.path() + "/Desktop/copy of report.pdf";
    QDir().mkpath(root.path() + "/Desktop");
    saveAs(target);
    EXPECT_EQ(contents(target), pdf);
    EXPECT_EQ(contents(source), pdf);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().outcome, ShareSheet::Outcome::Saved);
    EXPECT_EQ(results.first().savedPath, target);
    // Hidden files are listed too, so the check also shows that nothing besides the copy was left
    // in the folder.
    EXPECT_EQ(QDir(root.path() + "/Desktop").entryList(QDir::Files | QDir::Hidden), QStringList{"copy of report.pdf"});
    // Settling again must not add a second completion.
    settleUi();
    EXPECT_EQ(results.size(), 1);
}

TEST_F(ShareAndPreview, AFolderCanOnlyBeOpenedWithAnotherApplication)
{
    write("PDF/Visit/report.pdf", makePdf(1));
    const QString folder = root.path() + "/PDF/Visit";
    share(folder);
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    // A folder is titled by its last path part and offered only "Open with…", which passes the
    // folder path itself to the launcher.
    EXPECT_EQ(sheet->alertTitle(), "Visit");
    QStringList titles;
    for (const AlertAction &a : sheet->actions())
        titles << a.title;
    EXPECT_EQ(titles, (QStringList{"Open with…", "Cancel"}));
    ASSERT_TRUE(sheet->pressAction("Open with…"));
    settleUi();
    EXPECT_EQ(launcher->opened, QStringList{folder});
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().outcome, ShareSheet::Outcome::Opened);
}

TEST_F(ShareAndPreview, AnExistingFileIsReplacedOnlyAfterReplace)
{
    const QString source = write("a.json", "{\"new\": true}");
    const QString target = write("out/a.json", "old");
    // Cancel runs first, so "old" is still in the target when Replace is tried.
    for (const char *answer : {"Cancel", "Replace"}) {
        SCOPED_TRACE(answer);
        results.clear();
        share(source);
        ASSERT_TRUE(AlertController::presentedAlert()->pressAction("Save a copy…"));
        saveAs(target);
        AlertController *ask = AlertController::presentedAlert();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->alertTitle(), "Replace “a.json”?");
        // Nothing is reported while the Replace question is open; the answer decides the single
        // result.
        EXPECT_TRUE(results.isEmpty());
        ASSERT_TRUE(ask->pressAction(answer));
        settleUi();
        ASSERT_EQ(results.size(), 1);
        // Cancel keeps the old bytes and reports Cancelled, and Replace writes the source's bytes
        // and reports Saved.
        if (QLatin1String(answer) == QLatin1String("Cancel")) {
            EXPECT_EQ(results.first().outcome, ShareSheet::Outcome::Cancelled);
            EXPECT_EQ(contents(target), "old");
        } else {
            EXPECT_EQ(results.first().outcome, ShareSheet::Outcome::Saved);
            EXPECT_EQ(contents(target), "{\"new\": true}");
        }
    }
}

TEST_F(ShareAndPreview, EveryOtherEndOfTheSheetCompletesOnceToo)
{
    const QString source = write("report.pdf", makePdf(1));
    const struct {
        const char *what;
        std::function<void()> act;
        ShareSheet::Outcome outcome;
        // Defaults to empty: only the "Open with…" case expects the launcher to have been given
        // source.
        QStringList opened = {};
    } cases[] = {
        {"Cancel", [] { AlertController::presentedAlert()->pressAction("Cancel"); }, ShareSheet::Outcome::Cancelled},
        {"closing the save dialog",
         [&] {
             AlertController::presentedAlert()->pressAction("Save a copy…");
             find<QFileDialog>("shareSaveDialog")->reject();
         },
         ShareSheet::Outcome::Cancelled},
        {"Open with…",
         [] { AlertController::presentedAlert()->pressAction("Open with…"); },
         ShareSheet::Outcome::Opened,
         {source}},
        {"a folder that cannot be written",
         [&] {
             AlertController::presentedAlert()->pressAction("Save a copy…");
             auto *dialog = find<QFileDialog>("shareSaveDialog");
             // A path whose folder is a file: nothing can be written there.
             dialog->selectFile(source + "/inside.pdf");
             // The selection is announced through fileSelected before the dialog is closed by
             // reject.
             emit dialog->fileSelected(source + "/inside.pdf");
             dialog->reject();
         },
         ShareSheet::Outcome::Failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        launcher->opened.clear();
        share(source);
        c.act();
        settleUi();
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.first().outcome, c.outcome);
        EXPECT_EQ(launcher->opened, c.opened);
        // A failed save leaves an "Error" alert, which is answered so that the next round's
        // presentedAlert is its own share sheet.
        if (c.outcome == ShareSheet::Outcome::Failed) {
            ASSERT_NE(AlertController::presentedAlert(), nullptr);
            EXPECT_EQ(AlertController::presentedAlert()->alertTitle(), "Error");
            AlertController::presentedAlert()->pressAction("OK");
            settleUi();
        }
    }
    // A file that is not there is not offered at all.
    results.clear();
    // A missing path reports Failed straight away, without presenting the sheet.
    share(root.path() + "/gone.pdf");
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().outcome, ShareSheet::Outcome::Failed);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
}

TEST_F(ShareAndPreview, TheFilePickerOffersOneKindAndGivesThePickedPath)
{
    const QString picked = write("Downloads/Scan.PDF", "%PDF-1.4");
    QList<std::optional<QString>> answers;
    const auto record = [&](const std::optional<QString> &path) { answers.append(path); };

    DesktopFilePicker().pickFile(screen, FilePicker::Kind::PDF, record);
    auto *dialog = find<QFileDialog>("filePickerDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->nameFilters(), FilePicker::nameFilters(FilePicker::Kind::PDF));
    // The PDF filter lists both letter cases of the extension, so the picked "Scan.PDF" is
    // offered.
    EXPECT_TRUE(dialog->nameFilters().first().contains("*.pdf"));
    EXPECT_TRUE(dialog->nameFilters().first().contains("*.PDF"));
    choose(dialog, picked);
    EXPECT_EQ(answers, (QList<std::optional<QString>>{picked}));
    // Picking only reports the path; the file is not moved.
    EXPECT_TRUE(QFileInfo::exists(picked)); // the person's file stays where it was

    DesktopFilePicker().pickFile(screen, FilePicker::Kind::JSON, record);
    dialog = find<QFileDialog>("filePickerDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->nameFilters().first().contains("*.json"));
    // Closing the picker without a choice reports std::nullopt.
    dialog->reject();
    settleUi();
    EXPECT_EQ(answers, (QList<std::optional<QString>>{picked, std::nullopt}));

    for (const auto kind : {FilePicker::Kind::Image, FilePicker::Kind::Video}) {
        EXPECT_FALSE(FilePicker::title(kind).isEmpty());
        EXPECT_FALSE(FilePicker::patterns(kind).isEmpty());
    }
    EXPECT_TRUE(FilePicker::patterns(FilePicker::Kind::Image).contains("*.JPG"));
    EXPECT_TRUE(FilePicker::patterns(FilePicker::Kind::Video).contains("*.mp4"));
}

// A path typed in a file dialog and taken by Return, its list of
// completions open, as a person does by keys: the window takes keys again
// once the desktop gives it the keyboard back. The dialog goes a moment
// after it closes; with a screen reader the desktop is often quicker, so
// here the dialog is kept until the window has been given the keyboard.
TEST_F(ShareAndPreview, AFileTypedAndTakenByReturnGivesTheKeysBackToTheWindow)
{
    auto *first = new QPushButton(QStringLiteral("Import"), screen);
    auto *second = new QPushButton(QStringLiteral("Next"), screen);
    first->setGeometry(10, 80, 120, 40);
    second->setGeometry(10, 140, 120, 40);
    first->show();
    second->show();
    const QString picked = write("Downloads/visit.json", "{}");
    // Extra files give the typed paths something to complete: "Downloads/visit.json" matches
    // visit.json and visit.json.old, and "Desktop/copy" matches "copy old.pdf".
    write("Downloads/visit.json.old", "{}");
    write("Desktop/copy old.pdf", "%PDF-1.4");
    const QString source = write("report.pdf", makePdf(1));
    QList<std::optional<QString>> answers;

    const struct {
        const char *what;
        std::function<void()> open;
        const char *dialogName;
        QString typed;
        QString taken;
    } cases[] = {
        {"the file picker",
         [&] {
             DesktopFilePicker().pickFile(screen, FilePicker::Kind::JSON,
                                          [&](const std::optional<QString> &path) { answers.append(path); });
         },
         "filePickerDialog", picked, picked},
        {"Save a copy",
         [&] {
             share(source);
             ASSERT_TRUE(AlertController::presentedAlert()->pressAction("Save a copy…"));
         },
         "shareSaveDialog", root.path() + "/Desktop/copy", root.path() + "/Desktop/copy.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        results.clear();
        window->activateWindow();
        first->setFocus();
        settleUi();
        ASSERT_EQ(QApplication::focusWidget(), first);
        c.open();
        QPointer<QFileDialog> dialog = find<QFileDialog>(c.dialogName);
        ASSERT_NE(dialog, nullptr);
        // With delete-on-close off, the dialog outlives its closing until the test deletes it,
        // after the window has the keyboard back.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        // Waits until the dialog is the active window before typing, so the keys reach its name
        // field.
        QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
        auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_TRUE(field && field->hasFocus());
        field->clear();
        ASSERT_TRUE(desktopkeys::type(c.typed));
        ASSERT_NE(field->completer(), nullptr);
        // Waits up to 10 s for the completion list to show, so Return is pressed while it is open.
        QTRY_VERIFY_WITH_TIMEOUT(field->completer()->popup()->isVisible(), 10000);
        ASSERT_EQ(field->text(), c.typed);
        // Return with the list open must take the typed text. In the save case, "copy" is saved as
        // "copy.pdf".
        ASSERT_TRUE(desktopkeys::press(Qt::Key_Return));
        EXPECT_FALSE(dialog->isVisible());

        // The desktop gives the window the keyboard back.
        window->activateWindow();
        settleUi();
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        EXPECT_EQ(QApplication::focusWidget(), first);
        // Tab moves from first to second while the dialog still exists, showing that the window
        // takes keys again.
        desktopkeys::press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), second) << "Tab after the dialog";
        delete dialog;
        settleUi();
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        EXPECT_EQ(QApplication::focusWidget(), second);

        // The picker reports through answers; the save reports through results, with the copy byte
        // for byte the source.
        if (QLatin1String(c.dialogName) == QLatin1String("filePickerDialog")) {
            EXPECT_EQ(answers, (QList<std::optional<QString>>{c.taken}));
        } else {
            ASSERT_EQ(results.size(), 1);
            EXPECT_EQ(results.first().savedPath, c.taken);
            EXPECT_EQ(contents(c.taken), contents(source));
        }
    }
}

TEST_F(ShareAndPreview, APdfPreviewShowsTheFileEvenAfterItIsDeleted)
{
    const QByteArray pdf = makePdf(3);
    const QString path = write("PDF/Visit/Preview_A.pdf", pdf);
    int closed = 0;
    ASSERT_TRUE(DesktopDocumentPresenter().presentDocument(screen, path, [&] { ++closed; }));
    // Deleted after presentDocument returns true, so the preview must already hold the document.
    QFile::remove(path); // as the form preview does once it is shown
    auto *preview = find<DocumentPreviewViewController>("documentPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->title(), "Preview_A.pdf");
    EXPECT_EQ(preview->pageCount(), 3);

    auto *label = find<QLabel>("previewPageLabel");
    auto *next = find<QPushButton>("previewNextPage");
    auto *previous = find<QPushButton>("previewPreviousPage");
    // On page 1 of 3, Previous is disabled; two clicks on Next reach 3 / 3, where Next is
    // disabled, and Previous goes back to 2 / 3.
    EXPECT_EQ(label->text(), "1 / 3");
    EXPECT_FALSE(previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(label->text(), "3 / 3");
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(label->text(), "2 / 3");

    // Fitted to the width, the zoom reads as a number: the bar says each
    // thing once ("− Fit + Fit" told nothing).
    auto *zoom = find<QLabel>("previewZoomLabel");
    // Texts of the toolbar's visible labels and buttons, ordered left to right; removeDuplicates
    // returning 0 means no text appears twice.
    const auto barTexts = [&] {
        QList<QWidget *> parts;
        for (QWidget *part : find<QWidget>("previewToolbar")->findChildren<QWidget *>())
            if (part->isVisible() && (qobject_cast<QLabel *>(part) || qobject_cast<QAbstractButton *>(part)))
                parts.append(part);
        std::sort(parts.begin(), parts.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        QStringList texts;
        for (QWidget *part : parts)
            texts.append(qobject_cast<QLabel *>(part) ? qobject_cast<QLabel *>(part)->text()
                                                      : qobject_cast<QAbstractButton *>(part)->text());
        return texts;
    };
    const QString fitted = zoom->text();
    EXPECT_TRUE(fitted.endsWith(" %")) << fitted.toStdString();
    QStringList once = barTexts();
    EXPECT_EQ(once.removeDuplicates(), 0) << barTexts().join(" ").toStdString();
    // Zooming goes on from the fitted size: to the next step above it, or
    // below it.
    const std::vector<int> steps{25, 50, 75, 100, 125, 150, 200, 300, 400};
    // chopped(2) drops " %". For "87 %", fittedPercent is 87, above is 100 and below is 75. The
    // assert requires the fitted zoom to lie strictly between 25 and 400.
    const int fittedPercent = fitted.chopped(2).toInt();
    const auto above = std::find_if(steps.begin(), steps.end(), [&](int step) { return step > fittedPercent; });
    const auto below = std::find_if(steps.rbegin(), steps.rend(), [&](int step) { return step < fittedPercent; });
    ASSERT_TRUE(above != steps.end() && below != steps.rend()) << fitted.toStdString();
    QTest::mouseClick(find<QPushButton>("previewZoomIn"), Qt::LeftButton);
    EXPECT_EQ(zoom->text(), QStringLiteral("%1 %").arg(*above));
    QTest::mouseClick(find<QPushButton>("previewFitWidth"), Qt::LeftButton);
    EXPECT_EQ(zoom->text(), fitted);
    QTest::mouseClick(find<QPushButton>("previewZoomOut"), Qt::LeftButton);
    EXPECT_EQ(zoom->text(), QStringLiteral("%1 %").arg(*below));
    QTest::mouseClick(find<QPushButton>("previewFitWidth"), Qt::LeftButton);
    EXPECT_EQ(zoom->text(), fitted);

    // "Open with…" hands over what is shown, though the file is gone.
    auto *openWith = find<QAbstractButton>("previewOpenWith");
    ASSERT_NE(openWith, nullptr);
    QTest::mouseClick(openWith, Qt::LeftButton);
    ASSERT_EQ(launcher->opened.size(), 1);
    // The source is gone, so the launcher is given a file in the hand-off folder holding the
    // original bytes.
    EXPECT_TRUE(launcher->opened.first().startsWith(DesktopAppLauncher::handOffFolder()));
    EXPECT_EQ(launcher->contents.first(), pdf);

    auto *done = find<QAbstractButton>("previewDone");
    ASSERT_NE(done, nullptr);
    // Done runs the completion once and removes the preview from the screen.
    QTest::mouseClick(done, Qt::LeftButton);
    settleUi();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(find<DocumentPreviewViewController>("documentPreview"), nullptr);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(ShareAndPreview, ALockedPdfAsksForItsPassword)
{
    // The locked file is made by the external qpdf tool, so the test is skipped without it.
    if (QStandardPaths::findExecutable("qpdf").isEmpty())
        GTEST_SKIP() << "qpdf is not installed";
    const QString plain = write("plain.pdf", makePdf(2));
    const QString locked = root.path() + "/locked.pdf";
    ASSERT_EQ(QProcess::execute("qpdf", {"--encrypt", "s3cret", "s3cret", "256", "--", plain, locked}), 0);
    ASSERT_TRUE(DesktopDocumentPresenter().presentDocument(screen, locked));
    auto *preview = find<DocumentPreviewViewController>("documentPreview");
    ASSERT_NE(preview, nullptr);
    // An encrypted PDF shows no pages until it is unlocked.
    EXPECT_EQ(preview->pageCount(), 0);
    auto *password = find<QLineEdit>("previewPassword");
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isVisible());
    QTest::keyClicks(password, "wrong");
    QTest::mouseClick(find<QPushButton>("previewUnlock"), Qt::LeftButton);
    EXPECT_EQ(preview->pageCount(), 0);
    // A wrong password leaves the page count at 0 and explains why in the message label.
    EXPECT_TRUE(find<QLabel>("previewMessage")->text().contains("does not open"));
    password->clear();
    QTest::keyClicks(password, "s3cret");
    // Return in the password field unlocks, as the Unlock button does, and the field hides once
    // the pages load.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(preview->pageCount(), 2);
    EXPECT_FALSE(password->isVisible());
    EXPECT_EQ(find<QLabel>("previewPageLabel")->text(), "1 / 2");
}

TEST_F(ShareAndPreview, OtherDocumentsGoToTheDefaultApplication)
{
    const QString workbook = write("Caches/tmpxls/Inspection.xlsx", "PK\x03\x04 workbook");
    int closed = 0;
    // A non-PDF goes straight to the launcher, and the completion runs without any preview being
    // shown.
    EXPECT_TRUE(DesktopDocumentPresenter().presentDocument(screen, workbook, [&] { ++closed; }));
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(launcher->opened, QStringList{workbook});
    EXPECT_EQ(find<DocumentPreviewViewController>("documentPreview"), nullptr);

    // A missing file returns false and is not handed to the launcher.
    EXPECT_FALSE(DesktopDocumentPresenter().presentDocument(screen, root.path() + "/gone.pdf"));
    EXPECT_EQ(launcher->opened.size(), 1);
    // A file that only claims to be a PDF shows why it cannot be shown.
    ASSERT_TRUE(DesktopDocumentPresenter().presentDocument(screen, write("broken.pdf", "not really a pdf")));
    auto *preview = find<DocumentPreviewViewController>("documentPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 0);
    EXPECT_TRUE(find<QLabel>("previewMessage")->isVisible());
}

} // namespace
