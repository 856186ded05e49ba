#pragma once

#include "Cancellable.h"
#include "LandingViewControllerCoordinatorDelegate.h"
#include "ViewController.h"

#include <QImage>

#include <memory>

class HightlightView;
class KuvButton;
class LandingViewModel;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The first-launch screen: the "pelora" tile, the highlights under
// "What's in there?" and "Continue". In a window too short for all of it
// (under minimumContentHeight) "Continue" keeps its place at the bottom,
// whole, and the tile and the list scroll above it instead of overlapping.
class LandingViewController : public ViewController {
    Q_OBJECT
public:
    explicit LandingViewController(QWidget *parent = nullptr);
    ~LandingViewController() override;

    LandingViewModel *viewModel() const { return m_viewModel.get(); }
    KuvButton *scanButton() const { return m_scanButton; }
    HightlightView *highlightView() const { return m_highlightView; }
    QLabel *scanImageView();
    QWidget *imageContainer() const { return m_imageContainer; }

    std::shared_ptr<LandingViewControllerCoordinatorDelegate> coordinatorDelegate() const
    {
        return m_coordinatorDelegate.lock();
    }
    void setCoordinatorDelegate(const std::shared_ptr<LandingViewControllerCoordinatorDelegate> &delegate)
    {
        m_coordinatorDelegate = delegate;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void setUpViewModel();
    void bind();
    void layoutHighlights();
    void layoutContinueButton();
    void layoutImage();
    QImage makeImage() const;

    // The height below which the tile, the list and "Continue" would run
    // into each other; the content keeps it and scrolls.
    static int minimumContentHeight();
    // The room "Continue" keeps at the bottom of the screen.
    static int buttonRoom();
    QScrollArea *scrollArea() const { return m_scrollArea; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout();
    // What the tile and the list need when they scroll.
    static int scrollingContentHeight();

    QVBoxLayout *m_fill = nullptr;
    QScrollArea *m_scrollArea;
    QWidget *m_canvas; // what scrolls: the tile and the list
    std::unique_ptr<LandingViewModel> m_viewModel;
    Cancellable m_cancellable;
    KuvButton *m_scanButton;
    std::weak_ptr<LandingViewControllerCoordinatorDelegate> m_coordinatorDelegate;
    HightlightView *m_highlightView;
    QLabel *m_scanImageView = nullptr;
    QWidget *m_imageContainer;
    bool m_buttonLaidOut = false;
    bool m_imageLaidOut = false;
};
