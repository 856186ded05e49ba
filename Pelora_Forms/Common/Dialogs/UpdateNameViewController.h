#pragma once

#include "CoordinateableView.h"
#include "NameDialogViewController.h"
#include "UpdateNameViewCoordinatorDelegate.h"

#include <QString>

#include <functional>

// "Add New Name": the dialog in which a person types a new name for a listed
// item (a filled form, a PDF). The presenting screen sets indexPath (the
// item's row) and nameUpdatedCallback, and presents it over the full
// screen. 0.35 s after "Save" the typed text, exactly as typed (an erased
// field gives ""), goes to the callback with indexPath, and the dialog
// closes 0.25 s later; with nothing typed it says "Please enter name" and
// stays. It renames nothing and checks no name: that is the presenting
// screen's work.
//
//   auto *dialog = new UpdateNameViewController;
//   dialog->indexPath = path;
//   dialog->nameUpdatedCallback = [](const QString &name, const Tavrix::IndexPath &path) { ... };
//   dialog->setModalPresentationStyle(PresentationStyle::OverFullScreen);
//   screen->present(dialog);
class UpdateNameViewController : public NameDialogViewController,
                                 public CoordinateableView<UpdateNameViewCoordinatorDelegate> {
    Q_OBJECT
public:
    using NameUpdatedCallback = std::function<void(const QString &name, const Tavrix::IndexPath &indexPath)>;

    explicit UpdateNameViewController(QWidget *parent = nullptr);

    NameUpdatedCallback nameUpdatedCallback;

    // One text row titled "New Name".
    static Rows nameRows();

    void showEmptyNameAlert();

protected:
    bool reportValue() override;
    void closed() override;
};
