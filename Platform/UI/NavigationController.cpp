/*
 * Keeps a stack of screens under a navigation bar. Push, pop, popToRoot and setViewControllers
 * change the stack list at once and only schedule a sync. scheduleSync queues at most one sync at
 * a time on TransitionQueue; a QPointer makes a destroyed controller skip it. sync compares the
 * live top of the stack with m_displayed, switches the stacked layout, calls transition, moves
 * focus into a pushed screen, lets go of screens no longer on the stack and redraws the bar.
 * m_stack and m_adopted hold QPointers, so a destroyed screen reads as null and is skipped, then
 * pruned.
 */
#include "NavigationController.h"

#include "KeyboardOwnership.h"
#include "NavigationBar.h"
#include "TransitionQueue.h"

#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

// The bar sits above the content, which takes all spare height (stretch 1). The root goes through
// setViewControllers, so it is adopted now but shown only by the first sync.
NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent), m_bar(new NavigationBar(this)), m_content(new QWidget(this)),
      m_stackLayout(new QStackedLayout(m_content))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_content, 1);
    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    connect(m_bar, &NavigationBar::backTapped, this, [this] { popViewController(); });
    if (root)
        setViewControllers({root});
}

NavigationController::~NavigationController() = default;

QList<ViewController *> NavigationController::viewControllers() const
{
    return alive(m_stack);
}

// Scans from the end and skips entries whose QPointer went null, so a destroyed top screen
// uncovers the one below even before sync prunes the list.
ViewController *NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (!top)
        return nullptr;
    ViewController *shown = top;
    while (shown->presentedViewController())
        shown = shown->presentedViewController();
    return shown;
}

// A null or already stacked screen is ignored. The widget joins the layout now, but it becomes the
// current page only on the next sync.
void NavigationController::pushViewController(ViewController *vc, bool)
{
    if (!vc || m_stack.contains(vc))
        return;
    adopt(vc);
    m_stack.append(vc);
    scheduleSync();
}

// With one live screen or none there is nothing to pop, so the root always stays. The popped
// screen stays in m_adopted and the layout until sync lets go of it.
ViewController *NavigationController::popViewController(bool)
{
    if (viewControllers().size() <= 1)
        return nullptr;
    ViewController *top = topViewController();
    m_stack.removeAll(top);
    scheduleSync();
    return top;
}

// Removes everything above the first live screen. For example, [A, B, C] returns [B, C] and leaves
// [A]. No sync is queued when only the root was there.
QList<ViewController *> NavigationController::popToRootViewController(bool)
{
    QList<ViewController *> popped;
    QList<ViewController *> all = viewControllers();
    for (int i = 1; i < all.size(); ++i)
        popped.append(all[i]);
    for (ViewController *vc : popped)
        m_stack.removeAll(vc);
    if (!popped.isEmpty())
        scheduleSync();
    return popped;
}

// Nulls and duplicates in the new list are dropped. Old screens missing from it stay adopted until
// sync lets go of them. An empty list leaves the bar showing an empty item after sync.
void NavigationController::setViewControllers(const QList<ViewController *> &stack, bool)
{
    m_stack.clear();
    for (ViewController *vc : stack) {
        if (!vc || m_stack.contains(vc))
            continue;
        adopt(vc);
        m_stack.append(vc);
    }
    scheduleSync();
}

// attachToContainer runs on every adopt. The widget is added to the layout only once, and
// m_adopted mirrors what the layout holds.
void NavigationController::adopt(ViewController *vc)
{
    vc->attachToContainer(this);
    if (!m_adopted.contains(vc)) {
        m_adopted.append(vc);
        m_stackLayout->addWidget(vc);
    }
}

void NavigationController::letGo(ViewController *vc)
{
    m_adopted.removeAll(vc);
    m_stackLayout->removeWidget(vc);
    vc->removeFromContainer();
}

// Coalesces stack edits made in one turn into one sync that sees only the final stack. For
// example, push B then pop B: sync finds the top unchanged and only lets go of B. The flag is
// cleared before sync so later edits can queue again.
void NavigationController::scheduleSync()
{
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    QPointer<NavigationController> self = this;
    TransitionQueue::enqueue([self] {
        if (self) {
            self->m_syncScheduled = false;
            self->sync();
        }
    });
}

void NavigationController::sync()
{
    ViewController *target = topViewController();
    ViewController *from = m_displayed;
    if (target != from) {
        if (target) {
            // A screen in a controller that has not appeared keeps its view unloaded here.
            if (isAppeared())
                target->loadViewIfNeeded();
            // Coming back, the stack hands the focus back to where it was in
            // the screen; that widget is told it is only given back.
            QPointer<QWidget> returning =
                from && !m_stack.contains(from) ? target->focusWidget() : nullptr;
            if (returning)
                returning->setProperty(focusReturnsProperty, true);
            m_stackLayout->setCurrentWidget(target);
            // Cleared right after the switch, so the property marks only the focus handed back
            // during this switch.
            if (returning)
                returning->setProperty(focusReturnsProperty, QVariant());
        }
        m_displayed = target;
        if (isAppeared()) {
            // from is off the stack after a pop or a replacement; it is still on it after a push.
            // Focus moves in only for a push over an existing screen, not for the first screen
            // shown.
            const bool removing = from && !m_stack.contains(from);
            transition(from, target, removing);
            if (from && target && !removing)
                focusPushed(target);
        }
    }
    // Screens no longer on the stack leave the container, also those out of
    // view, which got their disappear calls when they went out of view.
    const auto adopted = m_adopted;
    for (const auto &vc : adopted)
        if (vc && !m_stack.contains(vc))
            letGo(vc);
    m_adopted.removeAll(nullptr);
    m_stack.removeAll(nullptr);
    refreshBar();
}

// Loads the top screen's view first so the lookups below find its widgets. The order is the
// screen's own choice, then its first text input, then its first focusable widget.
QWidget *NavigationController::initialFocusWidget()
{
    ViewController *top = topViewController();
    if (!top)
        return nullptr;
    top->loadViewIfNeeded();
    if (QWidget *chosen = top->initialFocusWidget())
        return chosen;
    if (QWidget *field = KeyboardOwnership::firstTextInput(top))
        return field;
    return KeyboardOwnership::firstFocusable(top);
}

void NavigationController::focusPushed(ViewController *pushed)
{
    // The keyboard follows a person into the screen they opened: its first
    // text field, else its first control. The stack itself only moves focus
    // to the first thing Tab reaches, often a scroll area. Coming back, the
    // stack returns focus to where it was.
    QWidget *focused = window()->focusWidget();
    // No focus widget at all also lets focus move into the pushed screen.
    if (focused && !isAncestorOf(focused))
        return; // elsewhere in the window: the tab bar, another tab
    if (KeyboardOwnership::owner(window()))
        return;
    QWidget *target = pushed->initialFocusWidget();
    if (!target)
        target = KeyboardOwnership::firstTextInput(pushed);
    if (!target)
        target = KeyboardOwnership::firstFocusable(pushed);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

// The back button is shown only with two or more live screens, and its title is the
// backButtonTitle of the screen just below the top. For example, with [A, B] the bar shows B's
// item with A's back title.
void NavigationController::refreshBar()
{
    ViewController *top = topViewController();
    // Listen to the top screen only; the previous top is disconnected.
    for (const auto &vc : m_adopted) {
        if (!vc)
            continue;
        // Removes every connection from the screen to this controller. Since the top is always
        // adopted, each call drops the old pair before connecting a new one, so titleChanged never
        // fires refreshBar twice.
        disconnect(vc, nullptr, this, nullptr);
    }
    if (!top) {
        m_bar->display(NavigationItem{}, QString(), false, QString());
        return;
    }
    connect(top, &ViewController::titleChanged, this, &NavigationController::refreshBar);
    connect(top, &ViewController::navigationItemDidChange, this, &NavigationController::refreshBar);
    const QList<ViewController *> stack = viewControllers();
    QString backTitle;
    if (stack.size() > 1) {
        ViewController *below = stack[stack.size() - 2];
        backTitle = below->navigationItem().backButtonTitle;
    }
    m_bar->display(top->navigationItem(), top->title(), stack.size() > 1, backTitle);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_bar->setHidden(hidden);
}

bool NavigationController::isNavigationBarHidden() const
{
    return m_bar->isHidden();
}

// Only the screen on display takes part in appearance; the screens below it on the stack do not.
QList<ViewController *> NavigationController::appearanceChildren() const
{
    QList<ViewController *> out;
    if (m_displayed)
        out.append(m_displayed);
    return out;
}
