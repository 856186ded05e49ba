/*
 * Hosts one root view in a frameless vertical scroll area pinned over the whole screen, keeps the
 * screen title equal to the root view's window title through an event filter, and forwards the
 * appear and disappear callbacks as signals. The static helpers push a new hosting screen or find
 * the one around a widget; close() removes the screen whichever way it was shown.
 */
#include "HostingViewController.h"

#include "NavigationController.h"
#include "UiAppearance.h"

#include <QEvent>
#include <QScrollArea>

HostingViewController::HostingViewController(QWidget *rootView, QWidget *parent)
    : ViewController(parent), m_scrollArea(new QScrollArea(this)), m_rootView(rootView)
{
    setObjectName(QStringLiteral("HostingViewController"));
    m_scrollArea->setObjectName(QStringLiteral("hostingScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The root view is as wide as the screen and at least as high.
    m_scrollArea->setWidgetResizable(true);
    if (m_rootView) {
        m_scrollArea->setWidget(m_rootView);
        m_rootView->installEventFilter(this);
        setTitle(m_rootView->windowTitle());
    }
    pinToContent(m_scrollArea, QMargins());
}

HostingViewController::~HostingViewController() = default;

HostingViewController *HostingViewController::push(ViewController *from, QWidget *rootView)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation) {
        // rootView was taken over, so it is deleted here when no screen will hold it.
        delete rootView;
        return nullptr;
    }
    auto *screen = new HostingViewController(rootView);
    navigation->pushViewController(screen);
    return screen;
}

HostingViewController *HostingViewController::hosting(const QWidget *view)
{
    // The walk starts at the parent, so a hosting screen passed in finds the one around it, not
    // itself.
    for (QWidget *w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<HostingViewController *>(w))
            return screen;
    }
    return nullptr;
}

void HostingViewController::close()
{
    if (isPresented()) {
        dismissSelf();
        return;
    }
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    const QList<ViewController *> stack = navigation->viewControllers();
    const qsizetype at = stack.indexOf(this);
    // -1 means this screen is not on the stack and 0 that it is its root; both leave the stack as
    // it is.
    if (at <= 0)
        return;
    if (at == stack.size() - 1)
        navigation->popViewController();
    else
        navigation->setViewControllers(stack.mid(0, at));
}

void HostingViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::white);
    UiAppearance::fillBackground(m_scrollArea->viewport(), Qt::white);
}

void HostingViewController::viewWillAppear(bool)
{
    Q_EMIT willAppear();
}

void HostingViewController::viewDidDisappear(bool removingFromParent)
{
    Q_EMIT didDisappear(removingFromParent);
}

bool HostingViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rootView && event->type() == QEvent::WindowTitleChange)
        setTitle(m_rootView->windowTitle());
    return ViewController::eventFilter(watched, event);
}
