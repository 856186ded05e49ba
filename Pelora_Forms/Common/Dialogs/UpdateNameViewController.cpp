/*
 * The rename dialog: one "New Name" text row, and a reportValue that trims the typed text and
 * refuses an empty name or a missing indexPath. It then asks nameUpdatedCallback, where returned
 * text means refusal. On leaving, it tells its coordinator delegate, if there is one, that it
 * closed.
 */
#include "UpdateNameViewController.h"

#include "PeloraFormModel.h"

UpdateNameViewController::UpdateNameViewController(QWidget *parent)
    : NameDialogViewController(
          nameRows(), Texts{QStringLiteral("Enter New Name"), QStringLiteral("Add New Name"), QStringLiteral("Save")},
          parent)
{
    setObjectName(QStringLiteral("UpdateNameViewController"));
}

NameDialogViewController::Rows UpdateNameViewController::nameRows()
{
    return {std::make_shared<PeloraFormModel>(PeloraRowInputTypes::FormBuilderTextField, QStringLiteral("New Name"))};
}

bool UpdateNameViewController::reportValue()
{
    const std::optional<QString> value = firstValue();
    // "  Report " becomes "Report"; a row never typed into and one holding only spaces both end up
    // empty.
    const QString name = value.value_or(QString()).trimmed();
    if (name.isEmpty() || !indexPath) {
        showEmptyNameAlert();
        return false;
    }
    if (nameUpdatedCallback) {
        // Called through a copy, so the callback may reset nameUpdatedCallback without destroying
        // itself mid-call.
        const NameUpdatedCallback callback = nameUpdatedCallback;
        // Refused: said over the dialog, which keeps what was typed.
        if (const std::optional<QString> refusal = callback(name, *indexPath)) {
            showAlert(QStringLiteral("Error"), *refusal);
            return false;
        }
    }
    return true;
}

void UpdateNameViewController::showEmptyNameAlert()
{
    showAlert(QStringLiteral("Please enter name"), QStringLiteral("Please enter a name"));
}

void UpdateNameViewController::closed()
{
    if (const auto delegate = coordinatorDelegate())
        delegate->closed(coordinator());
}
