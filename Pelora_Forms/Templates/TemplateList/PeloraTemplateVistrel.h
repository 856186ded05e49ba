#pragma once

#include "Cancellable.h"
#include "CoordinateableView.h"
#include "PeloraFormTemplateListCoordinatorDelegate.h"
#include "TemplateListCardCell.h"
#include "TemplateLockState.h"
#include "ViewController.h"
#include "Viewable.h"

#include "Tavrix/IndexPath.h"
#include "Tavrix/Model/ListUIModel.h"
#include "Tavrix/Vistrel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class FloatingButton;
class PeloraTemplateListViewModel;

// "Build Forms": the form templates, a card each, newest first. A tap opens
// a template's rows and "+" names a new template (both through the build
// tab); a swipe deletes a template; "Import JSON" adds a template from an
// exchange file the person picks, and says why when the file is refused.
// The lock at the left of the bar keeps templates from being opened (and
// so edited) until it is opened again; "+", import and delete still work.
// The lock is the setting "TemplateLock", so it survives a restart. The
// templates are read afresh each time the screen comes into view.
class PeloraTemplateVistrel : public ViewController,
                              public CoordinateableView<PeloraFormTemplateListCoordinatorDelegate>,
                              public Viewable {
    Q_OBJECT
public:
    using List = Tavrix::Vistrel<TemplateListCardCell>;
    using ListRows = QList<Tavrix::ListUIModelPtr>;

    explicit PeloraTemplateVistrel(QWidget *parent = nullptr);
    ~PeloraTemplateVistrel() override;

    std::optional<Cancellable> cancellable;

    // Made on first use; the list is loaded at once.
    List *listView();
    FloatingButton *floatingButton();
    std::shared_ptr<PeloraTemplateListViewModel> templateListViewModel() const;
    // The rows the list shows now.
    ListRows shownRows() const;

    // Read from the setting at every use.
    static TemplateLockState lockState();
    // The image the lock button shows now: "lockopen" or "lockclose".
    QString lockImageName() const { return m_lockImageName; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A new view model for this appearance, subscribed, and a first read.
    void setUpViewModel() override;
    void bindViewModel();
    void applyRows(const ListRows &rows);

    void openTemplate(const Tavrix::ListUIModelPtr &row);
    void newTemplate();
    void deleteTemplate(const Tavrix::IndexPath &indexPath);
    // The lock button.
    void lockTapped();
    void toggleTemplateLock();
    void updateLockButton();
    void showUnlockAlert();
    // "Import JSON": the file picker, then importTemplate with the file.
    void importFile();
    void importTemplate(const QString &path);

private:
    void embedListView();
    void addFloatingButton();
    void setUpListActions();
    void setUpBarButtons();
    void showEmptyHint();
    void showAlert(const QString &title, const QString &message);
    // Whether this screen is the one a person sees and taps now: a second tap
    // while a screen is on its way does nothing.
    bool isFrontmost() const;

    QPointer<List> m_listView;
    QPointer<FloatingButton> m_floatingButton;
    QString m_lockImageName;
};
