#include "DemoViewController.h"

#include "AnimationView.h"
#include "ConsoleLog.h"
#include "Constants.h"
#include "NavigationController.h"
#include "PagedTableView.h"
#include "VideoPreloadManager.h"

#include <QPalette>
#include <QVBoxLayout>

namespace {

// How a list embedded in one of our screens hides the bar of the
// navigation stack around it.
void hideEnclosingNavigationBar(QWidget *list)
{
    for (QWidget *ancestor = list->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *screen = qobject_cast<ViewController *>(ancestor)) {
            if (NavigationController *navigation = screen->navigationController())
                navigation->setNavigationBarHidden(true);
            return;
        }
    }
}

} // namespace

DemoViewController::DemoViewController(QWidget *parent)
    : ViewController(parent), m_viewModel(std::make_shared<VideoListViewModel>())
{
    setObjectName(QStringLiteral("DemoViewController"));
    auto *edges = new QVBoxLayout(this);
    edges->setContentsMargins(0, 0, 0, 0);
    edges->setSpacing(0);
}

DemoViewController::~DemoViewController() = default;

void DemoViewController::viewDidLoad()
{
    setTitle(Constants::NavBar::demoTitle());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setDefinesPresentationContext(true);
}

void DemoViewController::viewWillAppear(bool)
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    removeList();
    m_listView = new List(m_viewModel);
    m_listView->navigationBarHider = &hideEnclosingNavigationBar;
    clearVideoCache();
    embedList();
    showSwipeHint();
}

void DemoViewController::viewDidAppear(bool)
{
    // The videos take the keys: Down and Up, Page Down and Page Up move one
    // video. Tab still reaches the tab bar.
    if (m_listView)
        if (Vistrel::PagedTableView *pages = m_listView->listTableView())
            pages->setFocus(Qt::OtherFocusReason);
}

void DemoViewController::viewWillDisappear(bool)
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    // Destroying the list stops every video at once; the hint goes with it.
    removeList();
    clearVideoCache();
}

void DemoViewController::embedList()
{
    if (!m_listView)
        return;
    m_listView->setParent(this);
    layout()->addWidget(m_listView);
    // Loaded here, inside this screen, so it finds the bar to hide.
    m_listView->loadViewIfNeeded();
    m_listView->show();
}

void DemoViewController::showSwipeHint()
{
    if (!m_listView)
        return;
    auto *hint = new AnimationView(QStringLiteral("demoswipe"), m_listView);
    hint->setObjectName(QStringLiteral("animationView"));
    m_animationView = hint;
    hint->setGeometry(rect());
    hint->setContentMode(AnimationView::ContentMode::AspectFit);
    hint->setPlayCount(2);
    hint->setAnimationSpeed(1.0);
    // Shows the swipe without standing in its way.
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint->raise();
    hint->show();
    const QPointer<AnimationView> shown = hint;
    hint->play([shown](bool finished) {
        if (!finished)
            return;
        if (shown) {
            shown->hide();
            shown->deleteLater();
        }
        ConsoleLog::debug(QStringLiteral("Animation finished!"));
    });
}

void DemoViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_animationView)
        m_animationView->setGeometry(rect());
}

void DemoViewController::removeList()
{
    if (!m_listView)
        return;
    List *list = m_listView;
    m_listView = nullptr;
    list->hide();
    delete list;
}

void DemoViewController::clearVideoCache()
{
    Vistrel::VideoPreloadManager::shared()->clearCache();
}
