#pragma once

#include "Cancellable.h"
#include "CoordinateableView.h"
#include "StampListCardCell.h"
#include "StampListCoordinatorDelegate.h"
#include "ViewController.h"
#include "Viewable.h"

#include "Tavrix/IndexPath.h"
#include "Tavrix/Model/ListUIModel.h"
#include "Tavrix/Vistrel.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class FloatingButton;
class StampListViewModel;

// "Stamps": the stored stamps by name, in the order the database keeps them
// (not sorted, not draggable). A tap opens the stamp in the editor, "+"
// opens the editor for a new stamp, and the swipe action "Delete" removes a
// stamp at once (a failed delete says why). The stamps are read afresh each
// time the screen comes into view; an empty list shows a hint 1.0 s later.
class StampVistrel : public ViewController, public CoordinateableView<StampListCoordinatorDelegate>, public Viewable {
    Q_OBJECT
public:
    using List = Tavrix::Vistrel<StampListCardCell>;
    using Rows = QList<Tavrix::ListUIModelPtr>;

    explicit StampVistrel(QWidget *parent = nullptr);
    ~StampVistrel() override;

    std::optional<Cancellable> cancellable;

    // Made on first use; the list is loaded at once.
    List *listView();
    FloatingButton *floatingButton();
    std::shared_ptr<StampListViewModel> stampListViewModel() const;
    // The rows the list shows now.
    Rows shownRows() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

    // loadStamps: a new view model for this appearance, bound, and a read.
    void setUpViewModel() override;
    void loadStamps() { setUpViewModel(); }
    void bindViewModel();
    void embedListView();
    void layoutFloatingButton();
    void showEmptyHint();

    void selectRow(const Tavrix::ListUIModelPtr &row);
    void newStamp();
    void deleteStamp(const Tavrix::IndexPath &indexPath);

private:
    void applyRows(const Rows &rows);
    // Whether this screen is the one a person sees and taps now: a second tap
    // while the editor is on its way does nothing.
    bool isFrontmost() const;

    QPointer<List> m_listView;
    QPointer<FloatingButton> m_floatingButton;
};
