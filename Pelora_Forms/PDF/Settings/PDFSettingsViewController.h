#pragma once

#include "Cancellable.h"
#include "CoordinateableView.h"
#include "PDFSettingsViewControllerCoordinatorDelegate.h"
#include "PDFSettingsViewModel.h"
#include "PeloraForm.h"
#include "ViewController.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// The settings menu, the root screen of the settings tab: the Google account
// row, the company logo and the PDF watermark (kept in the PDF settings), the
// navigation rows and the app's version, above "Save settings".
//
// Each appearance makes a new view model and reads the settings; once they
// are stored, the menu is rebuilt from what the read publishes. Picking or
// clearing the logo stores the settings at once. The screen opens nothing
// itself: a navigation row's text is handed to the coordinator delegate.
// A menu rebuilt (coming back from a setting's screen) keeps where the
// person was: its scroll, and the focus on the same row.
class PDFSettingsViewController : public ViewController,
                                  public CoordinateableView<PDFSettingsViewControllerCoordinatorDelegate> {
    Q_OBJECT
public:
    using Rows = PDFSettingsViewModel::Rows;

    explicit PDFSettingsViewController(QWidget *parent = nullptr);
    ~PDFSettingsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

    // The rows shown; the controls write into them.
    const Rows &formModel() const { return m_formModel; }
    // The menu shown; made at the first appearance.
    PeloraForm *form() const { return m_form; }
    PDFSettingsViewModel *viewModel() const { return m_viewModel.get(); }

    // Routes a navigation row's text, compared exactly with the menu's
    // texts; an unknown text, or no delegate, does nothing.
    void openSetting(const QString &title);
    // Stores the logo and the watermark as the rows hold them.
    void saveSettings();

private:
    class View;

    void setUpViewModel();
    void bindViewModel();
    void configureForm();
    void attachForm();
    void layoutForm();
    void showRows(const Rows &rows);
    void showSaveError(const QString &reason);
    // Where the person is in the menu, kept over a rebuild of it.
    struct Place {
        int scroll = 0;
        int focusedRow = -1; // the row holding the focus, or none
        bool submitFocused = false;
    };
    void rememberPlace();
    void restorePlace();

    View *m_view;
    std::unique_ptr<PDFSettingsViewModel> m_viewModel;
    std::optional<Cancellable> m_cancellable;
    Rows m_formModel;
    QPointer<PeloraForm> m_form;
    std::optional<Place> m_place;
};
