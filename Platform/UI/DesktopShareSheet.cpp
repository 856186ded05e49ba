/*
 * Offers a file through an action sheet and reports at most one ShareSheet::Result to the caller's
 * completion. share() builds the sheet. Its Save action runs saveCopy, which opens a save dialog,
 * asks before replacing another existing file, and hands the chosen path to writeCopy. Its Open
 * action goes to DefaultAppLauncher. Every path reports through one shared Once, so signals that
 * fire later, such as a destroyed sheet or alert or a rejected dialog, cannot report a second
 * outcome. Presenters are held as QPointer, so a screen that goes away while a dialog is open
 * leads to a cancel or a skipped alert.
 */
#include "DesktopShareSheet.h"

#include "AlertController.h"
#include "DefaultAppLauncher.h"
#include "DesktopFileDialog.h"
#include "FileCopy.h"
#include "RegularFileReader.h"
#include "ViewController.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

// Calls the completion the first time only.
class Once {
public:
    explicit Once(ShareSheet::Completion completion) : m_completion(std::move(completion)) {}
    // Marks itself done before calling, so a completion that sets off another path finds m_done
    // set and is not run again. A null completion still counts as done, so later calls stay
    // silent.
    void operator()(ShareSheet::Outcome outcome, const QString &savedPath = QString(), const QString &error = QString())
    {
        if (m_done)
            return;
        m_done = true;
        if (m_completion)
            m_completion(ShareSheet::Result{outcome, savedPath, error});
    }

private:
    ShareSheet::Completion m_completion;
    bool m_done = false;
};

// Shows a one-button alert on the presenter. It does nothing when the presenter is null, as
// happens once a QPointer has been cleared.
void tell(ViewController *presenter, const QString &title, const QString &message)
{
    if (!presenter)
        return;
    auto *alert = new AlertController(title, message);
    alert->addAction(QStringLiteral("OK"), AlertAction::Style::Cancel);
    presenter->present(alert);
}

void writeCopy(const QPointer<ViewController> &presenter, const QString &source, const QString &target,
               const std::shared_ptr<Once> &done)
{
    // Comparing canonical paths catches the same file reached through another spelling or a
    // symbolic link. Saving a file onto itself is reported as saved without touching it.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        (*done)(ShareSheet::Outcome::Saved, target); // saved onto itself: already there
        return;
    }
    // FileCopy::copy yields an error text on failure and nothing on success. The completion is
    // told before the alert is shown.
    if (const std::optional<QString> problem = FileCopy::copy(source, target, RegularFileReader::documentLimit)) {
        (*done)(ShareSheet::Outcome::Failed, QString(), *problem);
        tell(presenter, QStringLiteral("Error"), *problem);
        return;
    }
    (*done)(ShareSheet::Outcome::Saved, target);
}

void saveCopy(const QPointer<ViewController> &presenter, const QString &source, const std::shared_ptr<Once> &done)
{
    // With the presenter gone there is no window to give the dialog, so the share ends as
    // cancelled.
    if (!presenter) {
        (*done)(ShareSheet::Outcome::Cancelled);
        return;
    }
    const QFileInfo file(source);
    QFileDialog *dialog = DesktopFileDialog::make(presenter->window(), QStringLiteral("Save a copy"));
    dialog->setObjectName(QStringLiteral("shareSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The replace question is ours, so it never blocks.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // Qt appends the default suffix when the typed name has none. For "report.pdf", typing "copy"
    // saves "copy.pdf". A source without a suffix sets none.
    if (!file.suffix().isEmpty())
        dialog->setDefaultSuffix(file.suffix());
    dialog->selectFile(file.fileName());
    // The dialog is the context, so the handler is dropped with the dialog. A new target, or the
    // source itself, goes straight to writeCopy. Any other existing file needs the Replace alert
    // first.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [presenter, source, done](const QString &target) {
        if (!QFileInfo::exists(target) ||
            QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
            writeCopy(presenter, source, target, done);
            return;
        }
        if (!presenter) {
            (*done)(ShareSheet::Outcome::Cancelled);
            return;
        }
        const QString name = QFileInfo(target).fileName();
        auto *ask = new AlertController(QStringLiteral("Replace “%1”?").arg(name),
                                        QStringLiteral("A file with that name already exists. Replacing it "
                                                       "overwrites its contents."));
        ask->addAction(QStringLiteral("Replace"), AlertAction::Style::Destructive,
                       [presenter, source, target, done] { writeCopy(presenter, source, target, done); });
        ask->addAction(QStringLiteral("Cancel"), AlertAction::Style::Cancel,
                       [done] { (*done)(ShareSheet::Outcome::Cancelled); });
        // Closing the alert in any way also reports a cancel. When Replace or Cancel has already
        // reported, Once ignores this call.
        QObject::connect(ask, &QObject::destroyed, [done] { (*done)(ShareSheet::Outcome::Cancelled); });
        presenter->present(ask);
    });
    // Rejecting the dialog ends the share as cancelled.
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] { (*done)(ShareSheet::Outcome::Cancelled); });
    // open() shows the dialog and returns at once, so results arrive only through the signals
    // connected above.
    dialog->open();
}

} // namespace

void DesktopShareSheet::share(ViewController *presenter, const QString &filePath, Completion completion)
{
    auto done = std::make_shared<Once>(std::move(completion));
    const QFileInfo item(filePath);
    // A missing path, or one that is neither a file nor a folder, fails at once without showing
    // anything.
    if (!presenter || !(item.isFile() || item.isDir())) {
        (*done)(Outcome::Failed, QString(), QStringLiteral("There is no file to share."));
        return;
    }
    const QPointer<ViewController> guarded(presenter);
    const QString source = QFileInfo(filePath).absoluteFilePath();
    // An action taken decides the outcome; a sheet gone without one was cancelled.
    auto acted = std::make_shared<bool>(false);
    auto *sheet = new AlertController(item.fileName(), QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("shareSheet"));
    // A folder is opened where it is (the file manager), not copied.
    if (item.isFile()) {
        sheet->addAction(saveActionTitle(), AlertAction::Style::Default, [guarded, source, done, acted] {
            *acted = true;
            saveCopy(guarded, source, done);
        });
    }
    sheet->addAction(openActionTitle(), AlertAction::Style::Default, [guarded, source, done, acted] {
        *acted = true;
        // openFile reports whether an application was started. On failure the completion is told
        // first, then an alert names the file.
        if (DefaultAppLauncher::shared().openFile(source)) {
            (*done)(Outcome::Opened);
            return;
        }
        const QString problem =
            QStringLiteral("No application could be started for “%1”.").arg(QFileInfo(source).fileName());
        (*done)(Outcome::Failed, QString(), problem);
        tell(guarded, QStringLiteral("Error"), problem);
    });
    sheet->addAction(cancelActionTitle(), AlertAction::Style::Cancel, [done, acted] {
        *acted = true;
        (*done)(Outcome::Cancelled);
    });
    // Without acted, the sheet closing after Save would report Cancelled through Once before the
    // save dialog could report Saved or Failed.
    QObject::connect(sheet, &QObject::destroyed, [done, acted] {
        if (!*acted)
            (*done)(Outcome::Cancelled);
    });
    presenter->present(sheet);
}
