/*
 * Checks the PDFs tab end to end through PDFTabFixture. Each test builds folders under the
 * temporary PDF root, starts the tab's coordinator in a window, and drives it with clicks, typing,
 * swipes and alert buttons, moving the test clock with advance wherever the app delays its work.
 * Assertions compare what the list, dialogs and alerts show with what is on disk afterwards. The
 * PDFTab helpers take a name or password dialog through its delays, and open loads a file with
 * QPdfDocument to tell a locked file from an open one.
 */
#include "DesktopDocumentPresenter.h"
#include "DesktopShareSheet.h"
#include "DocumentPreviewViewController.h"
#include "DocumentsHandler.h"
#include "EmailLocalStore.h"
#include "PDFTabTestSupport.h"
#include "PeloraPDFNewFolderViewController.h"
#include "PeloraPDFPreviewViewController.h"
#include "RecordingAppLauncher.h"
#include "RecordingShareSheet.h"
#include "SetPasswordViewController.h"
#include "Toast.h"
#include "UpdateNameViewController.h"
#include "XdgEmailCommand.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QPdfDocument>

using namespace pdftab;

namespace {

// Adds helpers for the two one-value dialogs, plus a way to load a file outside the app.
class PDFTab : public PDFTabFixture {
protected:
    // Renames the row as a person does: swipe, type, Save, and the delays.
    void rename(const QString &row, const QString &typed, bool erase = false, int presses = 1)
    {
        // The swipe presents the dialog; presented settles the UI before it searches the window,
        // so the dialog is found on the same turn.
        swipe(row, "Rename");
        // A QPointer turns null if the dialog is deleted, so later checks cannot touch a freed
        // object.
        QPointer<UpdateNameViewController> dialog = presented<UpdateNameViewController>();
        ASSERT_TRUE(dialog);
        Dialog::type(dialog, 0, typed);
        // Erasing after typing leaves the field empty, which is the "erased name" case.
        if (erase)
            Dialog::erase(dialog, 0);
        // A presses value of 2 is a double press on Save;
        // SaveDoublePressedRenamesOnceAndSaysNothingMore relies on it.
        for (int i = 0; i < presses; ++i)
            Dialog::press(dialog);
        advance(0.35); // reported, the file renamed, the list read again
        advance(0.35); // an alert, if any
        advance(0.25); // the dialog gone
    }
    // The password dialog has to be presented already, so the caller presses "Lock PDF" first; row
    // is used only in the failure message.
    void lock(const QString &row, const QString &password, const QString &confirmation)
    {
        QPointer<SetPasswordViewController> dialog = presented<SetPasswordViewController>();
        ASSERT_TRUE(dialog) << "no password dialog for " << row.toStdString();
        Dialog::type(dialog, 0, password);
        Dialog::type(dialog, 1, confirmation);
        Dialog::press(dialog);
        // These are the same three delays as in rename, 0.95 s in all.
        advance(0.35);
        advance(0.35);
        advance(0.25);
    }
    // Returns the load error instead of a bool: a locked file gives IncorrectPassword with no
    // password or a wrong one, and None with the right one.
    static QPdfDocument::Error open(const QString &path, const QString &password = QString())
    {
        QPdfDocument document;
        if (!password.isEmpty())
            document.setPassword(password);
        return document.load(path);
    }
};

} // namespace

TEST_F(PDFTab, AFolderTileOpensThatFoldersPDFsAlsoAFolderNamedAllPDFs)
{
    // notes.txt is there to show that only PDF files become cards.
    makeFolder("Invoices", {"a.pdf", "b.pdf", "notes.txt"});
    makeFolder("Receipts", {"c.pdf"});
    start();
    // Tiles sort by name, so "Invoices" comes before "Receipts".
    openFolder(0); // "Invoices"
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->templateName(), "Invoices");
    EXPECT_EQ(list()->title(), "Invoices");
    QStringList names = shownNames();
    // Sorted because the test does not depend on the order of the cards.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.pdf", "b.pdf"}));
    // Each card shows its file's name.
    auto *card = qobject_cast<PDFListCardCell *>(table()->cellForRow({0, 0}));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel->text(), shownNames().first());
    EXPECT_NE(barButton("importPDFButton"), nullptr);
    EXPECT_TRUE(list()->searchField()->isVisible());
    // While the list is shown the tab holds two child coordinators; going back drops that count to
    // 1.
    EXPECT_EQ(tab->coordinator()->childCoordinators().size(), 2u);

    // Back: the list's coordinator leaves with it.
    ASSERT_TRUE(window->goBack());
    settleUi();
    EXPECT_EQ(tab->coordinator()->childCoordinators().size(), 1u);

    // This folder is made after start, so viewWillAppear is called by hand to make the dashboard
    // read the tree again and show its tile.
    makeFolder("All PDFs", {"x.pdf"});
    dashboard()->viewWillAppear(false);
    settleUi();
    openFolder(0); // "All PDFs" sorts first: a folder like any other
    EXPECT_EQ(list()->templateName(), "All PDFs");
    EXPECT_EQ(list()->title(), "All PDFs");
    EXPECT_EQ(shownNames(), QStringList({"x.pdf"}));
    EXPECT_NE(barButton("importPDFButton"), nullptr);
}

TEST_F(PDFTab, SearchShowsOnlyMatchingCardsClearingRestoresThemAndAnActionKeepsTheSearch)
{
    makeFolder("Office", {"Invoice-1.pdf", "INV-2.pdf", "receipt.pdf", "Travel.pdf"});
    start();
    openFolder(0);
    const QStringList all = shownNames();
    ASSERT_EQ(all.size(), 4);

    // The match ignores case: "inv" finds "Invoice-1.pdf" and "INV-2.pdf" but neither of the other
    // two.
    search("inv");
    QStringList names = shownNames();
    names.sort();
    EXPECT_EQ(names, QStringList({"INV-2.pdf", "Invoice-1.pdf"}));
    search("zzz");
    EXPECT_TRUE(shownNames().isEmpty());
    search("");
    // With an empty search, every card is back in its earlier order.
    EXPECT_EQ(shownNames(), all);

    // Deleting a found file: the list is read again and still filtered.
    search("inv");
    swipe("INV-2.pdf", "Delete");
    // The list is read again on the next turn, so a zero-second advance is needed before
    // shownNames.
    advance(0);
    EXPECT_EQ(shownNames(), QStringList{"Invoice-1.pdf"});
    EXPECT_EQ(list()->searchField()->text(), "inv");
    EXPECT_FALSE(QFileInfo::exists(filePath("Office", "INV-2.pdf")));
    // filesIn sorts case-sensitively, which puts "Travel.pdf" before "receipt.pdf".
    EXPECT_EQ(filesIn("Office"), QStringList({"Invoice-1.pdf", "Travel.pdf", "receipt.pdf"}));
}

TEST_F(PDFTab, ImportCopiesThePickedPDFIntoTheFolderAndKeepsTheOriginal)
{
    makeFolder("Scans");
    const QString outside = root.path() + "/Downloads/Contract.pdf";
    const QByteArray bytes = pdfBytes(3);
    writeFile(outside, bytes);
    // A file with a non-PDF extension, used below to show that the import refuses it.
    writeFile(root.path() + "/Downloads/photo.png", "not a pdf");
    start();
    openFolder(0);
    EXPECT_TRUE(shownNames().isEmpty());
    // In an empty folder, a hint toast appears once a second of test clock has passed.
    advance(1.0);
    ASSERT_NE(Toast::current(list()), nullptr);
    EXPECT_EQ(Toast::current(list())->text(), "Tap 'Import PDF' to add a PDF to this folder");

    QTest::mouseClick(barButton("importPDFButton"), Qt::LeftButton);
    // The picker is asked for PDFs only, and for nothing else.
    ASSERT_EQ(picker->kinds, QList<FilePicker::Kind>{FilePicker::Kind::PDF});
    picker->pick(outside);
    advance(0);
    EXPECT_EQ(shownNames(), QStringList{"Contract.pdf"});
    EXPECT_EQ(contents(filePath("Scans", "Contract.pdf")), bytes);
    EXPECT_EQ(contents(outside), bytes) << "the original stays";
    // Only the copied file is in the folder, so the import leaves nothing else behind.
    EXPECT_EQ(filesIn("Scans"), QStringList{"Contract.pdf"}) << "no temporary file is left";

    // The same name again, and a file that is no PDF: said, nothing changes.
    const struct {
        QString picked;
        QString alert;
    } refused[] = {
        {outside, "PDF not imported / A file named “Contract.pdf” is already in this folder. Rename one of them "
                  "first."},
        {root.path() + "/Downloads/photo.png", "PDF not imported / The file is not a PDF document that can be opened."},
    };
    for (const auto &r : refused) {
        QTest::mouseClick(barButton("importPDFButton"), Qt::LeftButton);
        picker->pick(r.picked);
        advance(0.35);
        EXPECT_EQ(alertText(), r.alert);
        pressAlert("OK");
    }
    QTest::mouseClick(barButton("importPDFButton"), Qt::LeftButton);
    // A cancelled pick copies nothing; one second later the folder and the copy's bytes are
    // unchanged.
    picker->cancel();
    advance(1);
    EXPECT_EQ(filesIn("Scans"), QStringList{"Contract.pdf"});
    EXPECT_EQ(contents(filePath("Scans", "Contract.pdf")), bytes);
}

TEST_F(PDFTab, RenameAddsPDFOnlyWhenMissingAndRefusesBadOrTakenNames)
{
    // Each case has its own folder, CaseN. The cases are CaseN with N from 0 to 9, one digit each,
    // so tile i is folder Case<i> in sorted order. An eleventh case would sort "Case10" between
    // "Case1" and "Case2", and the check on the template name would stop the loop.
    struct Case {
        const char *what;
        QString typed;
        bool erase;
        QStringList files; // afterwards, sorted
        QString alert;     // empty: none
        bool dialogStays;  // with what was typed, the alert over it
    };
    // "its own name" also gets this alert: "orig" becomes orig.pdf, which exists already.
    const QString same = "Error / File with same name already exists. Please use a different name.";
    const QString empty = "Please enter name / Please enter a name";
    const Case cases[] = {
        {"a plain name gets .pdf", "a", false, {"a.pdf", "taken.pdf"}, {}, false},
        {"a name ending in .pdf keeps it", "a.pdf", false, {"a.pdf", "taken.pdf"}, {}, false},
        {"any case of .pdf", "Scan.PDF", false, {"Scan.PDF", "taken.pdf"}, {}, false},
        {"blanks around are dropped", "  Site visit  ", false, {"Site visit.pdf", "taken.pdf"}, {}, false},
        {"an erased name", "x", true, {"orig.pdf", "taken.pdf"}, empty, true},
        {"only blanks", "   ", false, {"orig.pdf", "taken.pdf"}, empty, true},
        {"a path", "../escape", false, {"orig.pdf", "taken.pdf"}, "Error / A name cannot contain “/”.", true},
        {"a hidden name",
         ".pdf",
         false,
         {"orig.pdf", "taken.pdf"},
         "Error / A name cannot start with “.”: it would be hidden.",
         true},
        {"a taken name", "taken", false, {"orig.pdf", "taken.pdf"}, same, false},
        {"its own name", "orig", false, {"orig.pdf", "taken.pdf"}, same, false},
    };
    const int count = static_cast<int>(std::size(cases));
    for (int i = 0; i < count; ++i)
        makeFolder(QStringLiteral("Case%1").arg(i), {"orig.pdf", "taken.pdf"});
    start();
    for (int i = 0; i < count; ++i) {
        const Case &c = cases[i];
        const QString folder = QStringLiteral("Case%1").arg(i);
        // The bytes are taken before the rename, to show afterwards that renaming never changes
        // them.
        const QByteArray before = contents(filePath(folder, "orig.pdf"));
        openFolder(i);
        ASSERT_EQ(list()->templateName(), folder);
        rename("orig.pdf", c.typed, c.erase);
        EXPECT_EQ(filesIn(folder), c.files) << c.what;
        if (c.alert.isEmpty()) {
            // On failure, the text of the unexpected alert is printed.
            EXPECT_EQ(AlertController::presentedAlert(), nullptr) << c.what << ": " << alertText().toStdString();
        } else {
            EXPECT_EQ(alertText(), c.alert) << c.what;
            pressAlert("OK");
        }
        QPointer<UpdateNameViewController> dialog = presented<UpdateNameViewController>();
        EXPECT_EQ(dialog && dialog->isPresented(), c.dialogStays) << c.what;
        if (dialog && dialog->isPresented()) {
            // The field keeps what was typed, or stays empty after an erase.
            EXPECT_EQ(Dialog::field(dialog, 0)->text(), c.erase ? QString() : c.typed) << c.what;
            // Leaving through Back closes the dialog, so the next case starts with none presented.
            QTest::mouseClick(dialog->navigationBar()->backButton(), Qt::LeftButton);
            settleUi();
        }
        QStringList shown = shownNames();
        shown.sort();
        EXPECT_EQ(shown, c.files) << c.what << ": the list shows the folder as it is now";
        // The one file besides taken.pdf, whatever name it ends up with, must hold the original
        // bytes. For "a plain name gets .pdf", kept is {"a.pdf"}, and a.pdf is compared with
        // orig.pdf's earlier bytes.
        QStringList kept = c.files;
        kept.removeAll("taken.pdf");
        EXPECT_EQ(contents(filePath(folder, kept.first())), before) << c.what;
        // Back to the dashboard, so the next iteration can tap tile i.
        ASSERT_TRUE(window->goBack());
        settleUi();
    }
}

TEST_F(PDFTab, SaveDoublePressedRenamesOnceAndSaysNothingMore)
{
    makeFolder("Visits", {"orig.pdf"});
    start();
    openFolder(0);
    // The second press must not rename again, and must not report that renamed.pdf already exists.
    rename("orig.pdf", "renamed", false, 2);
    EXPECT_EQ(filesIn("Visits"), QStringList{"renamed.pdf"});
    EXPECT_EQ(AlertController::presentedAlert(), nullptr) << alertText().toStdString();
    EXPECT_EQ(shownNames(), QStringList{"renamed.pdf"});
}

TEST_F(PDFTab, LockAsksThePasswordTwiceAndTheFileThenOpensOnlyWithIt)
{
    makeFolder("Contracts", {"deal.pdf", "other.pdf"});
    const QString path = filePath("Contracts", "deal.pdf");
    const QByteArray original = contents(path);
    start();
    openFolder(0);

    // A mismatch is refused and locks nothing.
    swipe("deal.pdf", "More");
    EXPECT_EQ(alertText(), "PDF Actions / deal.pdf");
    pressAlert("Lock PDF");
    // The two entries differ only in the case of their last letter, so the comparison is
    // case-sensitive.
    lock("deal.pdf", "open sesame", "open sesamE");
    EXPECT_EQ(alertText(), "Passwords do not match / Please type the same password in both fields.");
    pressAlert("OK");
    EXPECT_EQ(contents(path), original);
    QPointer<SetPasswordViewController> dialog = presented<SetPasswordViewController>();
    ASSERT_TRUE(dialog) << "the dialog stays with what was typed";
    QTest::mouseClick(dialog->navigationBar()->backButton(), Qt::LeftButton);
    settleUi();

    // Typed twice alike: locked.
    swipe("deal.pdf", "More");
    pressAlert("Lock PDF");
    lock("deal.pdf", "s3cret", "s3cret");
    EXPECT_EQ(AlertController::presentedAlert(), nullptr) << alertText().toStdString();
    EXPECT_TRUE(DocumentsHandler::isEncryptedFile(path));
    EXPECT_EQ(open(path), QPdfDocument::Error::IncorrectPassword);
    EXPECT_EQ(open(path, "wrong"), QPdfDocument::Error::IncorrectPassword);
    EXPECT_EQ(open(path, "s3cret"), QPdfDocument::Error::None);
    // The lock changes the file in place; no second file appears next to it.
    EXPECT_EQ(filesIn("Contracts"), QStringList({"deal.pdf", "other.pdf"}));

    // Locked already: said 0.35 s later, no dialog.
    swipe("deal.pdf", "More");
    pressAlert("Lock PDF");
    // Nothing is shown at once; the alert comes only after 0.35 s.
    EXPECT_EQ(presented<SetPasswordViewController>(), nullptr);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    advance(0.35);
    EXPECT_EQ(alertText(), "Alert / Document already encrpyted");
    pressAlert("OK");
    EXPECT_EQ(open(path, "s3cret"), QPdfDocument::Error::None);
    // Locking one file leaves its neighbour openable without a password.
    EXPECT_EQ(open(filePath("Contracts", "other.pdf")), QPdfDocument::Error::None);
}

TEST_F(PDFTab, EmailHandsTheStoredDefaultsAndTheFileToTheMailClient)
{
    Email defaults;
    defaults.subject = "Monthly report";
    defaults.emailTo = "boss@example.com, team@example.com";
    defaults.emailCC = "archive@example.com";
    defaults.emailBody = "Please find it attached.";
    // The defaults are stored before start and read again for each mail, as the second mail below
    // shows.
    ASSERT_FALSE(EmailLocalStore().save(defaults));
    makeFolder("Reports", {"May.pdf"});
    start();
    openFolder(0);

    swipe("May.pdf", "Email");
    ASSERT_EQ(mail->messages.size(), 1);
    const MailMessage &message = mail->messages.first();
    const QString attachment = QFileInfo(filePath("Reports", "May.pdf")).absoluteFilePath();
    EXPECT_EQ(message.attachments, QStringList{attachment});
    // Each comma-separated address in emailTo becomes its own --to pair, so two recipients give
    // two pairs, then cc, subject, body and the absolute path of the attachment.
    EXPECT_EQ(
        XdgEmailCommand::arguments(message),
        QStringList({"--utf8", "--to", "boss@example.com", "--to", "team@example.com", "--cc", "archive@example.com",
                     "--subject", "Monthly report", "--body", "Please find it attached.", "--attach", attachment}));
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);

    // Changed defaults count for the next mail.
    defaults.subject = "June report";
    ASSERT_FALSE(EmailLocalStore().save(defaults));
    swipe("May.pdf", "Email");
    ASSERT_EQ(mail->messages.size(), 2);
    EXPECT_EQ(mail->messages.last().subject, "June report");

    // When sending is not possible there is an error alert, and no message is recorded.
    mail->canSend = false;
    swipe("May.pdf", "Email");
    EXPECT_EQ(alertText(), "Error / Device not configured for sending Email.");
    pressAlert("OK");
    EXPECT_EQ(mail->messages.size(), 2);
}

TEST_F(PDFTab, ShareSaveACopyWritesTheSameBytesAndDeleteRemovesTheFile)
{
    makeFolder("Site");
    const QByteArray bytes = pdfBytes(2);
    writeFile(filePath("Site", "plan.pdf"), bytes);
    // makeFolder on an existing folder only adds old.pdf; plan.pdf keeps its two-page bytes.
    makeFolder("Site", {"old.pdf"});
    auto launcher = std::make_shared<RecordingAppLauncher>();
    ScopedSharedService<DefaultAppLauncher> launcherInstalled(launcher);
    start();
    openFolder(0);

    swipe("plan.pdf", "More");
    pressAlert("Share");
    // The share alert has the file name as its title and an empty message.
    EXPECT_EQ(alertText(), "plan.pdf / ");
    pressAlert(DesktopShareSheet::saveActionTitle());
    auto *dialog = window->findChild<QFileDialog *>("shareSaveDialog");
    ASSERT_NE(dialog, nullptr);
    const QString target = root.path() + "/Desktop/plan copy.pdf";
    QDir().mkpath(root.path() + "/Desktop");
    // The full target path goes into the dialog's name field, and accept then stands in for the
    // Save button.
    dialog->findChild<QLineEdit *>("fileNameEdit")->setText(target);
    static_cast<QDialog *>(dialog)->accept();
    settleUi();
    EXPECT_EQ(contents(target), bytes);
    // The copy matches the source byte for byte, and the source is left as it was.
    EXPECT_EQ(contents(filePath("Site", "plan.pdf")), bytes);

    swipe("old.pdf", "Delete");
    advance(0);
    EXPECT_EQ(filesIn("Site"), QStringList{"plan.pdf"});
    EXPECT_EQ(shownNames(), QStringList{"plan.pdf"});
}

TEST_F(PDFTab, TheAllPDFsListActsOnEachRowsOwnFolder)
{
    makeFolder("North", {"same.pdf"});
    makeFolder("South", {"same.pdf", "extra.pdf"});
    // The recording sheet keeps each share request, so the test can see which file path it was
    // given.
    auto sheet = std::make_shared<RecordingShareSheet>();
    ScopedSharedService<ShareSheet> sheetInstalled(sheet);
    start();
    // No tile stands for every folder: the list of all PDFs opens without one.
    tab->showPDFList(nullptr, std::nullopt);
    settleUi();
    advance(0);
    ASSERT_EQ(list()->templateName(), std::nullopt);
    ASSERT_GE(rowIn("same.pdf", "North"), 0);
    ASSERT_GE(rowIn("same.pdf", "South"), 0);

    // Preview: the tapped row's own file.
    tapRowAt(rowIn("same.pdf", "North"));
    settleUi();
    auto *shown = qobject_cast<PeloraPDFPreviewViewController *>(navigation()->topViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->templateName(), "North");
    EXPECT_EQ(shown->formId(), "same.pdf");
    // The preview resolves the path through the row's own folder, North, and not through the list.
    EXPECT_EQ(shown->previewItemPath(), filePath("North", "same.pdf"));
    navigation()->popViewController(false);
    settleUi();
    advance(0);

    // Rename South's: North's of the same name stays.
    swipeRow(rowIn("same.pdf", "South"), "Rename");
    QPointer<UpdateNameViewController> dialog = presented<UpdateNameViewController>();
    ASSERT_TRUE(dialog);
    Dialog::type(dialog, 0, "renamed");
    Dialog::press(dialog);
    // The same three delays that rename uses; that helper cannot be used because it finds rows by
    // name.
    advance(0.35);
    advance(0.35);
    advance(0.25);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr) << alertText().toStdString();
    EXPECT_EQ(filesIn("South"), QStringList({"extra.pdf", "renamed.pdf"}));
    EXPECT_EQ(filesIn("North"), QStringList{"same.pdf"});
    // renamed.pdf is now unique, so a search by name and a search by folder give the same row.
    EXPECT_EQ(rowIn("renamed.pdf", "South"), rowOf("renamed.pdf"));

    // Lock North's, in North.
    swipeRow(rowIn("same.pdf", "North"), "More");
    pressAlert("Lock PDF");
    lock("same.pdf", "pw", "pw");
    EXPECT_TRUE(DocumentsHandler::isEncryptedFile(filePath("North", "same.pdf")));
    EXPECT_FALSE(DocumentsHandler::isEncryptedFile(filePath("South", "renamed.pdf")));

    // Mail and share South's.
    swipe("renamed.pdf", "Email");
    ASSERT_EQ(mail->messages.size(), 1);
    EXPECT_EQ(mail->messages.first().attachments,
              QStringList{QFileInfo(filePath("South", "renamed.pdf")).absoluteFilePath()});
    swipe("renamed.pdf", "More");
    pressAlert("Share");
    ASSERT_EQ(sheet->requests.size(), 1);
    EXPECT_EQ(sheet->requests.first().filePath, filePath("South", "renamed.pdf"));
    // Ending the request as cancelled leaves the file where it was.
    sheet->finish(ShareSheet::Outcome::Cancelled);

    // Delete South's other file.
    swipe("extra.pdf", "Delete");
    advance(0);
    EXPECT_EQ(filesIn("South"), QStringList{"renamed.pdf"});
    EXPECT_EQ(filesIn("North"), QStringList{"same.pdf"});
}

TEST_F(PDFTab, TappingACardOpensThePreviewAndComingBackReadsTheFolderAgain)
{
    makeFolder("Visits", {"v1.pdf", "w1.pdf"});
    start();
    openFolder(0);
    // "v" leaves only v1.pdf, since w1.pdf has no "v" in its name.
    search("v");
    ASSERT_EQ(shownNames(), QStringList{"v1.pdf"});
    PDFVistrel *listScreen = list();
    tapRow("v1.pdf");
    // The list records the name of the tapped file.
    EXPECT_EQ(listScreen->formId, "v1.pdf");
    // Leaving the list empties the search.
    EXPECT_EQ(listScreen->searchField()->text(), "");
    auto *shown = qobject_cast<PeloraPDFPreviewViewController *>(navigation()->topViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->templateName(), "Visits");
    EXPECT_EQ(shown->formId(), "v1.pdf");
    EXPECT_EQ(shown->pageCount(), 1);

    // Back to the list, which reads the folder again.
    makeFolder("Visits", {"v2.pdf"});
    auto *back = navigation()->navigationBar()->findChild<QAbstractButton *>("navigationBackButton");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    settleUi();
    advance(0);
    EXPECT_EQ(window->findChild<PeloraPDFPreviewViewController *>(), nullptr);
    QStringList names = shownNames();
    names.sort();
    EXPECT_EQ(names, QStringList({"v1.pdf", "v2.pdf", "w1.pdf"}));

    // A file gone meanwhile: the preview says so and shows no page.
    QFile::remove(filePath("Visits", "v2.pdf"));
    tapRow("v2.pdf");
    shown = qobject_cast<PeloraPDFPreviewViewController *>(navigation()->topViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pageCount(), 0);
    auto *message = shown->findChild<QLabel *>("previewMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "There is no PDF “v2.pdf” in “Visits”.");
}

TEST_F(PDFTab, ThePlusButtonMakesAFolderFromAGoodNameAndRefusesHostileOnes)
{
    makeFolder("Existing", {"e.pdf"});
    start();
    // Presses the plus button and returns the new-folder screen it presents, or null if none
    // appears.
    const auto openNewFolder = [this]() -> QPointer<PeloraPDFNewFolderViewController> {
        QTest::mouseClick(barButton("plusButton"), Qt::LeftButton);
        settleUi();
        return presented<PeloraPDFNewFolderViewController>();
    };
    QPointer<PeloraPDFNewFolderViewController> screen = openNewFolder();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "Enter Folder Name");
    EXPECT_EQ(screen->navigationBar()->titleText(), "Add New Folder");
    EXPECT_EQ(screen->form()->submitButton()->titleText(), "Create folder");
    EXPECT_EQ(screen->formModel().first()->rowHeader()->title(), "New folder");

    struct Case {
        QString typed;
        QString alert;
    };
    // Each of these is refused with an alert, and the screen stays open with the entry still
    // there.
    const Case hostile[] = {
        {QString(), "Please enter name / Please enter a name for the folder"},
        {"   ", "Please enter name / Please enter a name for the folder"},
        {"../escape", "Invalid folder name / A name cannot contain “/”."},
        {"a/b", "Invalid folder name / A name cannot contain “/”."},
        {"..", "Invalid folder name / “..” cannot be used as a name."},
        {".hidden", "Invalid folder name / A name cannot start with “.”: it would be hidden."},
        {" Existing ", "Folder already exists / A folder named “Existing” already exists. Please use a different "
                       "name."},
    };
    for (const Case &c : hostile) {
        // Erasing first keeps the last case's text from running into this one; the empty case only
        // erases.
        Dialog::erase(screen, 0);
        if (!c.typed.isEmpty())
            Dialog::type(screen, 0, c.typed);
        Dialog::press(screen);
        advance(0.35);
        EXPECT_EQ(alertText(), c.alert) << c.typed.toStdString();
        pressAlert("OK");
        advance(0.25);
        EXPECT_TRUE(screen && screen->isPresented()) << c.typed.toStdString();
    }
    // Hidden is included, so a folder made from ".hidden" would show up here.
    QStringList folders = QDir(pdfRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(folders, QStringList{"Existing"});
    // Under pdfRoot, "../escape" would resolve to Documents/escape, so this checks that nothing
    // was made outside the PDF root.
    EXPECT_FALSE(QFileInfo::exists(root.documents() + "/escape"));

    Dialog::erase(screen, 0);
    // The blanks around the name are dropped, so the folder is named "Projects".
    Dialog::type(screen, 0, "  Projects  ");
    Dialog::press(screen);
    advance(0.35);
    EXPECT_TRUE(QFileInfo(pdfRoot() + "/Projects").isDir());
    // Right after creation the screen is still shown; it closes 0.25 s later.
    EXPECT_TRUE(screen && screen->isPresented());
    advance(0.25);
    EXPECT_FALSE(screen && screen->isPresented());
    EXPECT_EQ(tab->coordinator()->childCoordinators().size(), 1u);
    // The dashboard shows the new tile.
    auto *tile = dashboard()->gridView()->cellAt(1);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->lblCategory->text(), "Projects PDF");

    // Its back button leaves without making anything.
    screen = openNewFolder();
    ASSERT_TRUE(screen);
    Dialog::type(screen, 0, "Unwanted");
    // Back with a name typed makes no folder, and leaves no child coordinator behind.
    QTest::mouseClick(screen->navigationBar()->backButton(), Qt::LeftButton);
    settleUi();
    advance(1);
    EXPECT_FALSE(screen && screen->isPresented());
    EXPECT_FALSE(QFileInfo::exists(pdfRoot() + "/Unwanted"));
    EXPECT_EQ(tab->coordinator()->childCoordinators().size(), 1u);
}
