#pragma once

#include "CoordinateableView.h"
#include "NameDialogViewController.h"
#include "UpdateNameViewCoordinatorDelegate.h"

#include <QString>

#include <functional>

// "Add New Name": the dialog in which a person types a new name for a listed
// item (a filled form, a PDF). The presenting screen sets indexPath (the
// item's row) and nameUpdatedCallback, and presents it over the full
// screen. 0.35 s after "Save" the typed text without blanks around it goes
// to the callback with indexPath, and the dialog closes 0.25 s later; with
// nothing typed, or blanks only, it says "Please enter name" and stays. The
// callback renames; when it refuses the name it says why, and the dialog
// shows that over itself and stays with what was typed.
//
//   auto *dialog = new UpdateNameViewController;
//   dialog->indexPath = path;
//   dialog->nameUpdatedCallback = [](const QString &name, const Tavrix::IndexPath &path)
//       -> std::optional<QString> { ... return why not, or none };
//   dialog->setModalPresentationStyle(PresentationStyle::OverFullScreen);
//   screen->present(dialog);
class UpdateNameViewController : public NameDialogViewController,
                                 public CoordinateableView<UpdateNameViewCoordinatorDelegate> {
    Q_OBJECT
public:
    // Why the name was refused, or none when the item now bears it.
    using NameUpdatedCallback =
        std::function<std::optional<QString>(const QString &name, const Tavrix::IndexPath &indexPath)>;

    explicit UpdateNameViewController(QWidget *parent = nullptr);

    NameUpdatedCallback nameUpdatedCallback;

    // One text row titled "New Name".
    static Rows nameRows();

    void showEmptyNameAlert();

protected:
    bool reportValue() override;
    void closed() override;
};
