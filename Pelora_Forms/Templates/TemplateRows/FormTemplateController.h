#pragma once

#include "Cancellable.h"
#include "CardCell.h"
#include "CoordinateableView.h"
#include "FormTemplateCoordinatorDelegate.h"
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
class FormTemplateViewModel;

// The rows of one template, a card each, titled with the template's name.
// "+" adds a row and a tap opens one on the row builder (both through the
// build tab); a swipe deletes a row; dragging a row to another place stores
// the new order at once; "Share" hands the template, as an exchange file
// "<name>.json", to the share sheet and removes the file once the sheet is
// done. The rows are read afresh each time the screen comes into view.
//
// Input, set by the build tab right after it pushes the screen (before the
// screen loads): templateName.
class FormTemplateController : public ViewController,
                               public CoordinateableView<FormTemplateCoordinatorDelegate>,
                               public Viewable {
    Q_OBJECT
public:
    using List = Tavrix::Vistrel<CardCell>;
    using ListRows = QList<Tavrix::ListUIModelPtr>;

    explicit FormTemplateController(QWidget *parent = nullptr);
    ~FormTemplateController() override;

    std::optional<QString> templateName() const { return m_templateName; }
    // Also retitles a screen loaded already.
    void setTemplateName(const std::optional<QString> &templateName);

    std::optional<Cancellable> cancellable;

    // Made on first use; the list is loaded at once.
    List *listView();
    FloatingButton *floatingButton();
    std::shared_ptr<FormTemplateViewModel> templateViewModel() const;
    // The rows in the order the list shows them now (after a drag, the new order).
    ListRows shownRows() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A new view model for this appearance, subscribed, and a first read.
    void setUpViewModel() override;
    void bindViewModel();
    void applyRows(const ListRows &rows);

    // "Share".
    void exportFormJSON();
    // Whether a shared file waits for the share sheet to be done with it.
    bool isSharing() const { return m_sharing; }

    // The row actions.
    void addRow();
    void openRow(const Tavrix::ListUIModelPtr &row);
    void deleteRow(const Tavrix::IndexPath &indexPath);
    void reorderRows(const ListRows &rows);

private:
    class View;

    void embedListView();
    void addFloatingButton();
    void setUpListActions();
    void setUpBarButtons();
    void showEmptyHint();
    void shareTemplateFile(const QString &path);
    void showAlert(const QString &title, const QString &message);
    bool videoFlag() const;
    // Whether this screen is the one a person sees and taps now: a second tap
    // while the row builder is on its way does nothing.
    bool isFrontmost() const;

    std::optional<QString> m_templateName;
    QPointer<List> m_listView;
    QPointer<FloatingButton> m_floatingButton;
    bool m_sharing = false;
    View *m_view;
};
