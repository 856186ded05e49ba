#pragma once

#include "CoordinateableView.h"
#include "NameDialogViewController.h"
#include "PeloraPDFNewFolderViewCoordinatorDelegate.h"

// "Add New Folder": a person names a new, empty PDF folder, which then shows
// as a tile on the PDF dashboard. 0.35 s after "Create folder" the name is
// trimmed and checked (the name rule, no leading ".", no folder of that
// name yet) and the folder made; the screen asks the PDF tab to close it
// 0.25 s later. A refused name or a failure is told in an alert and the
// screen stays with what was typed.
class PeloraPDFNewFolderViewController : public NameDialogViewController,
                                         public CoordinateableView<PeloraPDFNewFolderViewCoordinatorDelegate> {
    Q_OBJECT
public:
    explicit PeloraPDFNewFolderViewController(QWidget *parent = nullptr);

    // One text row titled "New folder".
    static Rows folderRows();

    // Asks the PDF tab to take the screen away (itself without one).
    void close() override;

protected:
    bool reportValue() override;
    void closed() override;
};
