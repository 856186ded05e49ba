#pragma once

#include "CoordinateableView.h"
#include "PDFSettingsViewControllerCoordinatorDelegate.h"
#include "ViewController.h"

#include <QString>

// The settings menu, the root screen of the settings tab. It opens nothing
// itself: a navigation row's text is handed to the coordinator delegate.
class PDFSettingsViewController : public ViewController,
                                  public CoordinateableView<PDFSettingsViewControllerCoordinatorDelegate> {
    Q_OBJECT
public:
    explicit PDFSettingsViewController(QWidget *parent = nullptr);
    ~PDFSettingsViewController() override;

    void viewDidLoad() override;

    // Routes a navigation row's text, compared exactly with the menu's
    // texts; an unknown text, or no delegate, does nothing.
    void openSetting(const QString &title);
};
