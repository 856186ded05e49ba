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
    // Only a field never typed into counts as nothing: "" is a name.
    const std::optional<QString> value = firstValue();
    if (!value || !indexPath) {
        showEmptyNameAlert();
        return false;
    }
    if (nameUpdatedCallback) {
        const NameUpdatedCallback callback = nameUpdatedCallback;
        callback(*value, *indexPath);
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
