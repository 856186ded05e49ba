#pragma once

#include "AnimationView.h"
#include "CoordinateableView.h"
#include "DemoViewControllerCoordinatorDelegate.h"
#include "PlayerCell.h"
#include "TestListUIModel.h"
#include "VideoListView.h"
#include "VideoListViewModel.h"
#include "ViewController.h"

#include <QPointer>

#include <memory>

// The root screen of the help-video tab: the sixteen help videos, one per
// window height, in a paged list that plays the video in view. The list is
// made each time the tab comes into view (at the first video, with the
// swipe hint played twice over it) and destroyed when the tab leaves it,
// which stops every video; the video cache is cleared both times.
class DemoViewController : public ViewController, public CoordinateableView<DemoViewControllerCoordinatorDelegate> {
    Q_OBJECT
public:
    using List = Vistrel::Vistrel<PlayerCell, TestListUIModel>;

    explicit DemoViewController(QWidget *parent = nullptr);
    ~DemoViewController() override;

    AnimationView *animationView() const { return m_animationView; }
    std::shared_ptr<VideoListViewModel> viewModel() const { return m_viewModel; }
    // Only while the tab is in view.
    List *listView() const { return m_listView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

    void showSwipeHint();
    void embedList();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void removeList();
    static void clearVideoCache();

    QPointer<AnimationView> m_animationView;
    std::shared_ptr<VideoListViewModel> m_viewModel;
    QPointer<List> m_listView;
};
