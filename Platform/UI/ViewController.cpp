#include "ViewController.h"

#include "AccessibleRoles.h"
#include "AppWindow.h"
#include "KeyboardOwnership.h"
#include "NavigationController.h"
#include "TabBarController.h"
#include "TransitionQueue.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The screens of a subtree that need the change, parents before children.
void collect(ViewController *vc, bool appearing, QList<QPointer<ViewController>> &out)
{
    if (!vc || vc->isAppeared() == appearing || out.contains(vc))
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
    // Before anything of the screen is read by a screen reader: a pane
    // named by its title (AccessibleRoles).
    AccessibleRoles::install();
    setProperty("accessibleRole", static_cast<int>(QAccessible::Pane));
}

namespace {
const char *const cancelProperty = "pressedByEscape";
} // namespace

void ViewController::markAsCancel(QWidget *button)
{
    if (button)
        button->setProperty(cancelProperty, true);
}

bool ViewController::isMarkedAsCancel(const QWidget *button)
{
    return button && button->property(cancelProperty).toBool();
}

bool ViewController::cancelByKeyboard()
{
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (isMarkedAsCancel(button) && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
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
    transition(from ? QList<ViewController *>{from} : QList<ViewController *>{},
               to ? QList<ViewController *>{to} : QList<ViewController *>{}, removingFrom, dismissingFrom);
}

void ViewController::transition(const QList<ViewController *> &from, const QList<ViewController *> &to,
                                bool removingFrom, bool dismissingFrom)
{
    // Guarded: a lifecycle call may end a screen of the change.
    const QList<QPointer<ViewController>> moving(from.cbegin(), from.cend());
    QList<QPointer<ViewController>> leaving;
    QList<QPointer<ViewController>> coming;
    for (ViewController *vc : from)
        collect(vc, false, leaving);
    for (ViewController *vc : to)
        collect(vc, true, coming);
    const auto removed = [&](ViewController *vc) { return removingFrom && from.contains(vc); };

    for (ViewController *vc : from) {
        vc->m_movingFromParent = removingFrom && !dismissingFrom;
        vc->m_beingDismissed = dismissingFrom;
    }
    for (ViewController *vc : alive(leaving)) {
        vc->m_appeared = false;
        vc->viewWillDisappear(removed(vc));
    }
    for (ViewController *vc : alive(coming)) {
        vc->loadViewIfNeeded();
        vc->m_appeared = true;
        vc->viewWillAppear(false);
    }
    for (ViewController *vc : alive(leaving))
        vc->viewDidDisappear(removed(vc));
    for (ViewController *vc : alive(coming))
        vc->viewDidAppear(false);
    for (ViewController *vc : alive(moving)) {
        vc->m_movingFromParent = false;
        vc->m_beingDismissed = false;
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
    // Focus goes back before the screen goes, not to whatever Qt finds next.
    KeyboardOwnership::release(this);
    hide();
    setParent(nullptr);
    detachFromContainer();
    releaseIfUnowned();
}

void ViewController::removeFromContainer()
{
    // Once per stay: a second dismissal queued before the first one took
    // effect finds it gone already.
    if (!m_contained)
        return;
    leaveContainer();
    // Only deleted on a later turn: still there to be told.
    QPointer<ViewController> self = this;
    didRemoveFromParent();
    if (self)
        Q_EMIT removedFromParent();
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
    if (vc->isPresented()) {
        // Twice would make it present itself: a loop no dismissal gets out of.
        qWarning("%s is already presented; presenting it again does nothing", vc->metaObject()->className());
        return;
    }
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
        if (!target)
            return;
        if (!self) {
            // The presenter went before the screen came up: nothing shows it.
            target->removeFromContainer();
            return;
        }
        if (self->m_presented == target)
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
    // Read as a dialog over what it covers (alerts say what they are).
    if (vc->property("accessibleRole").toInt() == QAccessible::Pane)
        vc->setProperty("accessibleRole", static_cast<int>(QAccessible::Dialog));
    vc->setAutoFillBackground(covers(style));
    vc->loadViewIfNeeded();
    vc->show();
    vc->raise();
    // Whatever it covers, it takes the keyboard from all of the window.
    // Focus goes to a text field, not to a button that Space would press.
    // A screen that presents another in the same turn (a scanner opening
    // its camera) leaves the focus to that one: it never stops on a screen
    // that is covered at once.
    if (vc->m_presented) {
        KeyboardOwnership::claimLeavingFocus(vc);
    } else {
        QWidget *focus = vc->initialFocusWidget();
        if (!focus)
            focus = KeyboardOwnership::firstTextInput(vc);
        KeyboardOwnership::claim(vc, focus ? focus : vc);
    }
    vc->m_covered.clear();
    if (m_appeared) {
        if (covers(style)) {
            // Everything in the host's area goes out of view under vc: the
            // host and the screens presented over it before.
            if (host->m_appeared)
                vc->m_covered.append(host);
            for (ViewController *under : host->findChildren<ViewController *>())
                if (under != vc && under->m_presentationHost && under->m_appeared)
                    vc->m_covered.append(under);
        }
        transition(alive(vc->m_covered), {vc});
    }
    if (completion)
        completion();
}

void ViewController::dismiss(std::function<void()> completion)
{
    if (m_presented)
        takeDown(m_presented, std::move(completion));
    else
        dismissSelf(std::move(completion));
}

void ViewController::dismissSelf(std::function<void()> completion)
{
    // Also when its presenter is gone: the screen takes itself down.
    if (isPresented())
        takeDown(this, std::move(completion));
    else if (completion)
        completion();
}

void ViewController::takeDown(ViewController *target, std::function<void()> completion)
{
    // Dismissing a screen also takes down whatever it presents in turn.
    QList<QPointer<ViewController>> chain;
    for (ViewController *p = target; p; p = p->m_presented)
        chain.prepend(p);
    for (const auto &p : chain) {
        if (p->m_presenting && p->m_presenting->m_presented == p)
            p->m_presenting->m_presented = nullptr;
        p->m_presenting = nullptr;
        p->m_presentationHost = nullptr; // a second dismiss finds nothing to do
    }
    TransitionQueue::enqueue([chain, completion] {
        dismissChain(chain);
        if (completion)
            completion();
    });
}

void ViewController::dismissChain(const QList<QPointer<ViewController>> &chain)
{
    // One change: the dismissed screens leave together, and what they
    // covered (and nothing of the chain) comes back into view. A screen of
    // the chain that is covered already had its disappear calls; it is
    // still told that it is removed.
    const QList<ViewController *> leaving = alive(chain);
    QList<ViewController *> uncovered;
    for (ViewController *vc : leaving)
        for (ViewController *under : alive(vc->m_covered))
            if (!chain.contains(under) && !uncovered.contains(under) && under->isVisible())
                uncovered.append(under);
    transition(leaving, uncovered, true, true);
    for (const auto &vc : chain) {
        if (!vc)
            continue;
        vc->m_covered.clear();
        // Presented again since its dismissal was asked for: it stays, and
        // comes up again with that presentation.
        if (!vc->isPresented())
            vc->removeFromContainer();
    }
}

void ViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
    // Its place in the window is known now.
    layoutContent();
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
    layoutContent();
}

void ViewController::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    layoutContent();
}

QMargins ViewController::contentInsets(const QMargins &windowOffsets) const
{
    const QWidget *window = this->window();
    if (window == this)
        return QMargins(std::max(0, windowOffsets.left()), std::max(0, windowOffsets.top()),
                        std::max(0, windowOffsets.right()), std::max(0, windowOffsets.bottom()));
    // What lies between each edge of this screen and the window's.
    const QPoint origin = mapTo(window, QPoint(0, 0));
    const int left = origin.x();
    const int top = origin.y();
    const int right = window->width() - (left + width());
    const int bottom = window->height() - (top + height());
    return QMargins(std::max(0, windowOffsets.left() - left), std::max(0, windowOffsets.top() - top),
                    std::max(0, windowOffsets.right() - right), std::max(0, windowOffsets.bottom() - bottom));
}

QRect ViewController::contentRect(const QMargins &windowOffsets) const
{
    const QRect area = rect().marginsRemoved(contentInsets(windowOffsets));
    return area.isValid() ? area : QRect(area.topLeft(), QSize(std::max(0, area.width()), std::max(0, area.height())));
}

void ViewController::pinToContent(QWidget *child, const QMargins &windowOffsets, const QSize &size,
                                  Qt::Alignment alignment)
{
    if (!child)
        return;
    unpin(child);
    m_pins.append(Pin{child, windowOffsets, size, alignment});
    layoutContent();
}

void ViewController::unpin(QWidget *child)
{
    m_pins.erase(std::remove_if(m_pins.begin(), m_pins.end(),
                                [child](const Pin &pin) { return !pin.child || pin.child == child; }),
                 m_pins.end());
}

void ViewController::layoutContent()
{
    const QList<Pin> pins = m_pins; // a pinned widget's resize may pin or unpin
    for (const Pin &pin : pins) {
        if (!pin.child)
            continue;
        const QRect area = contentRect(pin.offsets);
        if (!pin.size.isValid()) {
            pin.child->setGeometry(area);
            continue;
        }
        int x = area.left() + (area.width() - pin.size.width()) / 2;
        if (pin.alignment & Qt::AlignLeft)
            x = area.left();
        else if (pin.alignment & Qt::AlignRight)
            x = area.right() + 1 - pin.size.width();
        int y = area.top() + (area.height() - pin.size.height()) / 2;
        if (pin.alignment & Qt::AlignTop)
            y = area.top();
        else if (pin.alignment & Qt::AlignBottom)
            y = area.bottom() + 1 - pin.size.height();
        pin.child->setGeometry(x, y, pin.size.width(), pin.size.height());
    }
    if (m_loaded)
        viewDidLayoutSubviews();
}
