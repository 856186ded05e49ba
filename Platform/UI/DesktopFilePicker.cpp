/*
 * Shows a non-blocking open dialog over the presenter's window and turns its signals into exactly
 * one call of the completion.
 */
#include "DesktopFilePicker.h"

#include "DesktopFileDialog.h"
#include "ViewController.h"

#include <QFileDialog>
#include <QFileInfo>

void DesktopFilePicker::pickFile(ViewController *presenter, Kind kind, Completion completion)
{
    // Shared by every handler; the first to run moves the completion out and clears it, so a
    // choice followed by the dialog's deletion calls back once.
    auto once = std::make_shared<Completion>(std::move(completion));
    const auto finish = [once](const std::optional<QString> &path) {
        if (!*once)
            return;
        const Completion call = std::move(*once);
        *once = nullptr;
        call(path);
    };
    if (!presenter) {
        finish(std::nullopt);
        return;
    }
    QFileDialog *dialog = DesktopFileDialog::make(presenter->window(), title(kind));
    dialog->setObjectName(QStringLiteral("filePickerDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(kind));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [finish](const QString &path) {
        // Only a file that is there: a typed name may name nothing.
        if (QFileInfo(path).isFile())
            finish(QFileInfo(path).absoluteFilePath());
        else
            finish(std::nullopt);
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [finish] { finish(std::nullopt); });
    // This connection has no context object, so it still fires as the dialog deletes itself on
    // close; after fileSelected or rejected, finish finds the completion already gone.
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
}
