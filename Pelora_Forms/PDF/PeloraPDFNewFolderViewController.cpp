/*
 * Names and creates a new PDF folder in a one-row name dialog. reportValue checks the typed text
 * and makes the folder; returning false keeps the dialog open with the text and an alert, true
 * lets it go on to close. close asks the coordinator delegate to take the screen away, or
 * dismisses it itself when there is none; closed only tells the delegate.
 */
#include "PeloraPDFNewFolderViewController.h"

#include "DocumentsHandler.h"
#include "LocalizationTable.h"
#include "PDFNameCheck.h"
#include "PeloraFormModel.h"
#include "PeloraTemplateNameForm.h"

#include <QLabel>

PeloraPDFNewFolderViewController::PeloraPDFNewFolderViewController(QWidget *parent)
    : NameDialogViewController(folderRows(),
                               Texts{QStringLiteral("Enter Folder Name"),
                                     localizedString(QStringLiteral("Add New Folder")),
                                     localizedString(QStringLiteral("Create folder"))},
                               parent)
{
    setObjectName(QStringLiteral("PeloraPDFNewFolderViewController"));
    // Replaces the label text the form was built with.
    form()->titleLabel()->setText(localizedString(QStringLiteral("Enter folder name")));
}

NameDialogViewController::Rows PeloraPDFNewFolderViewController::folderRows()
{
    return {std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderTextField, QStringLiteral("New folder"))};
}

bool PeloraPDFNewFolderViewController::reportValue()
{
    const std::optional<QString> typed = firstValue();
    // Missing or only-whitespace text is refused before the name rule is checked.
    if (!typed || typed->trimmed().isEmpty()) {
        showAlert(QStringLiteral("Please enter name"), QStringLiteral("Please enter a name for the folder"));
        return false;
    }
    QString problem;
    // Gives the accepted folder name, or none with the reason written to problem.
    const std::optional<QString> name = PDFNameCheck::folderName(*typed, &problem);
    if (!name) {
        showAlert(localizedString(QStringLiteral("Invalid folder name")), problem);
        return false;
    }
    if (const std::optional<DocumentsError> error = DocumentsHandler::createFolder(*name)) {
        // An existing folder gets its own message with the checked name; other errors use the
        // shared error text.
        if (*error == DocumentsError::UpdateErrorSameName)
            showAlert(localizedString(QStringLiteral("Folder already exists")),
                      QStringLiteral("A folder named “%1” already exists. Please use a different name.").arg(*name));
        else
            showAlert(localizedString(QStringLiteral("Folder not created")), documentsErrorText(*error));
        return false;
    }
    return true;
}

void PeloraPDFNewFolderViewController::close()
{
    if (const auto delegate = coordinatorDelegate())
        delegate->close(coordinator());
    else
        dismissSelf();
}

void PeloraPDFNewFolderViewController::closed()
{
    // With no delegate nothing happens here, unlike close.
    if (const auto delegate = coordinatorDelegate())
        delegate->close(coordinator());
}
