#include "ViewController.h"

#include "AppWindow.h"
#include "NavigationController.h"
#include "TabBarController.h"
#include "TransitionQueue.h"

#include <QResizeEvent>

namespace {

// The screens of a subtree that need the change, parents before children.
void collect(ViewController *vc, bool appearing, QList<ViewController *> &out)
{
    if (!vc || vc->isAppeared() == appearing)
        return;
    out.append(vc);
    for (ViewController *child : vc->appearanceChildren())
        collect(child, appearing, out);
}

bool covers(PresentationStyle style)
{
    return style == PresentationStyle::FullScreen || style == PresentationStyle::CurrentContext;
}

} // namespace

ViewController::ViewController(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

ViewController::~ViewController()
{
    // The screens inside this one (embedded, or a container's) are deleted
    // after this body, with the widget tree, when this screen is no longer
    // one: they must not reach back into it any more.
    for (const auto &child : std::as_const(m_children))
        if (child)
            child->m_parent = nullptr;
    for (ViewController *inside : findChildren<ViewController *>())
        if (inside->m_parent == this)
            inside->m_parent = nullptr;
    if (m_presented)
        m_presented->m_presenting = nullptr;
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    if (m_parent)
        m_parent->m_children.removeAll(this);
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
}

void ViewController::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged(title);
}

void ViewController::navigationItemChanged()
{
    Q_EMIT navigationItemDidChange();
}

void ViewController::tabBarItemChanged()
{
    Q_EMIT tabBarItemDidChange();
}

QList<ViewController *> ViewController::alive(const QList<QPointer<ViewController>> &screens)
{
    QList<ViewController *> out;
    for (const auto &vc : screens)
        if (vc)
            out.append(vc);
    return out;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    return alive(m_children);
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parent == this)
        return;
    child->removeFromParentViewController();
    child->m_parent = this;
    child->setContained(true);
    m_children.append(child);
    if (child->parentWidget() == nullptr || !isAncestorOf(child))
        child->setParent(this);
    child->loadViewIfNeeded();
    if (m_appeared)
        transition(nullptr, child);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parent;
    if (!parent)
        return;
    if (!parent->m_children.contains(this))
        return; // a container's child: the container removes it
    if (m_appeared)
        transition(this, nullptr);
    parent->m_children.removeAll(this);
    m_parent = nullptr;
    m_contained = false;
}

QList<ViewController *> ViewController::appearanceChildren() const
{
    QList<ViewController *> out;
    for (const auto &child : m_children)
        if (child && !child->isHidden())
            out.append(child);
    return out;
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent)
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent)
        if (auto *tabs = qobject_cast<TabBarController *>(p))
            return tabs;
    return nullptr;
}

AppWindow *ViewController::appWindow() const
{
    return qobject_cast<AppWindow *>(window());
}

void ViewController::transition(ViewController *from, ViewController *to, bool removingFrom, bool dismissingFrom)
{
    QList<ViewController *> leaving;
    QList<ViewController *> coming;
    collect(from, false, leaving);
    collect(to, true, coming);

    if (from) {
        from->m_movingFromParent = removingFrom && !dismissingFrom;
        from->m_beingDismissed = dismissingFrom;
    }
    for (ViewController *vc : leaving) {
        vc->m_appeared = false;
        vc->viewWillDisappear(vc == from && removingFrom);
    }
    for (ViewController *vc : coming) {
        vc->loadViewIfNeeded();
        vc->m_appeared = true;
        vc->viewWillAppear(false);
    }
    for (ViewController *vc : leaving)
        if (vc)
            vc->viewDidDisappear(vc == from && removingFrom);
    for (ViewController *vc : coming)
        if (vc)
            vc->viewDidAppear(false);
    if (from) {
        from->m_movingFromParent = false;
        from->m_beingDismissed = false;
    }
}

void ViewController::setContained(bool contained)
{
    m_contained = contained;
}

void ViewController::attachToContainer(ViewController *container)
{
    if (m_parent && m_parent != container)
        m_parent->m_children.removeAll(this);
    m_parent = container;
    m_contained = true;
}

void ViewController::detachFromContainer()
{
    m_parent = nullptr;
    m_contained = false;
}

void ViewController::leaveContainer()
{
    hide();
    setParent(nullptr);
    detachFromContainer();
    releaseIfUnowned();
}

bool ViewController::isOwned() const
{
    return m_contained || m_holders > 0;
}

void ViewController::releaseIfUnowned()
{
    if (!isOwned())
        deleteLater();
}

ViewController *ViewController::presentationHost(PresentationStyle style)
{
    ViewController *root = nullptr;
    if (AppWindow *w = appWindow())
        root = w->rootViewController();
    if (style == PresentationStyle::CurrentContext || style == PresentationStyle::OverCurrentContext) {
        for (ViewController *p = this; p; p = p->m_parent)
            if (p->m_definesContext)
                return p;
    }
    if (root)
        return root;
    // Not in a window: cover the outermost screen above us.
    ViewController *top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top;
}

void ViewController::present(ViewController *vc, std::function<void()> completion)
{
    if (!vc || vc == this)
        return;
    // One presentation per presenter: stack on whatever is on top already.
    ViewController *presenter = this;
    while (presenter->m_presented)
        presenter = presenter->m_presented;
    presenter->m_presented = vc;
    vc->m_presenting = presenter;
    vc->setContained(true);
    QPointer<ViewController> self = presenter;
    QPointer<ViewController> target = vc;
    TransitionQueue::enqueue([self, target, completion] {
        if (self && target && self->m_presented == target)
            self->performPresent(target, completion);
    });
}

void ViewController::performPresent(ViewController *vc, const std::function<void()> &completion)
{
    const PresentationStyle style = vc->m_modalStyle;
    ViewController *host = presentationHost(style);
    vc->m_presentationHost = host;
    vc->setParent(host);
    vc->setGeometry(host->rect());
    vc->setAutoFillBackground(covers(style));
    vc->loadViewIfNeeded();
    vc->show();
    vc->raise();
    const bool visible = m_appeared;
    vc->m_coveredHost = visible && covers(style) && host->m_appeared;
    if (visible)
        transition(vc->m_coveredHost ? host : nullptr, vc);
    if (completion)
        completion();
}

void ViewController::dismiss(std::function<void()> completion)
{
    ViewController *target = m_presented;
    if (!target) {
        if (m_presenting) {
            m_presenting->dismiss(std::move(completion));
        } else if (completion) {
            completion();
        }
        return;
    }
    // Dismissing a screen also takes down whatever it presents in turn.
    QList<QPointer<ViewController>> chain;
    for (ViewController *p = target; p; p = p->m_presented)
        chain.prepend(p);
    m_presented = nullptr;
    for (const auto &p : chain) {
        if (p->m_presenting && p->m_presenting->m_presented == p)
            p->m_presenting->m_presented = nullptr;
        p->m_presenting = nullptr;
    }
    QPointer<ViewController> self = this;
    TransitionQueue::enqueue([self, chain, completion] {
        for (const auto &p : chain)
            if (p)
                p->performDismiss({});
        if (completion)
            completion();
    });
}

void ViewController::performDismiss(const std::function<void()> &completion)
{
    ViewController *host = m_presentationHost;
    const bool restoreHost = m_coveredHost && host && host->isVisible();
    if (m_appeared || restoreHost)
        transition(m_appeared ? this : nullptr, restoreHost ? host : nullptr, true, true);
    m_coveredHost = false;
    m_presentationHost = nullptr;
    leaveContainer();
    if (completion)
        completion();
}

void ViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void ViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Presented screens cover their host's area and follow its size.
    for (QObject *child : children()) {
        auto *vc = qobject_cast<ViewController *>(child);
        if (vc && vc->m_presentationHost == this)
            vc->setGeometry(rect());
    }
}
