#include "DesktopFileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

void closeCompletions(QFileDialog *dialog)
{
    for (QLineEdit *field : dialog->findChildren<QLineEdit *>()) {
        QCompleter *completer = field->completer();
        if (completer && completer->popup() && completer->popup()->isVisible())
            completer->popup()->hide();
    }
}

} // namespace

namespace DesktopFileDialog {

QFileDialog *make(QWidget *window, const QString &title)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    auto *dialog = new QFileDialog(window, title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A list of completions left open would go only with the dialog, when it
    // is deleted a moment after it closed. Qt makes no window active while a
    // popup is open: if the desktop hands the keyboard back to the app's
    // window before then (with accessibility on, most times), the window
    // never takes keys again. Connected first, so the list goes before the
    // caller acts on the choice and before the dialog hides.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [dialog] { closeCompletions(dialog); });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] { closeCompletions(dialog); });
    return dialog;
}

} // namespace DesktopFileDialog
