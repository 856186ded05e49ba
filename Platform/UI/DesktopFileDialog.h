#pragma once

class QFileDialog;
class QString;
class QWidget;

// The desktop's file dialogs (the file picker's, the share sheet's "Save a
// copy"): over the given window, opened in the Documents folder (else the
// home folder), deleted once closed. A name typed in the dialog and taken by
// Return leaves the field's list of completions open: the dialog closes it
// with the choice, before it closes itself.
namespace DesktopFileDialog {

QFileDialog *make(QWidget *window, const QString &title);

} // namespace DesktopFileDialog
