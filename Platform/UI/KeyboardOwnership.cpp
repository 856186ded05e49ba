/*
 * Keeps one list of keyboard owners for all windows, in claim order, and an application-wide event
 * filter that drops input for widgets outside their window's newest visible owner. take() records
 * an owner together with the focus to return to, and claim() then moves the focus inside it.
 * Release, a Hide of the owner itself or its deletion removes the entry through releaseAt(). That
 * call either passes the return focus on to a later owner of the same window or restores the focus
 * itself. The filter does nothing while the list is empty.
 */
#include "KeyboardOwnership.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShortcut>

namespace {

bool takesTabFocus(const QWidget *w, const QWidget *root)
{
    // Counts only widgets Tab itself can land on: those with Tab focus, enabled, shown within root
    // and with no focus proxy standing in for them.
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(root) && !w->focusProxy();
}

bool inside(const QWidget *owner, const QWidget *w)
{
    // An owner counts as inside itself; a null on either side is never inside.
    return w && owner && (w == owner || owner->isAncestorOf(w));
}

// The widget a shortcut or action acts for.
QWidget *widgetOf(QObject *shortcutOrAction)
{
    // A shortcut acts for its parent widget; an action acts for the first widget it is associated
    // with, else for its parent.
    if (auto *shortcut = qobject_cast<QShortcut *>(shortcutOrAction))
        return qobject_cast<QWidget *>(shortcut->parent());
    if (auto *action = qobject_cast<QAction *>(shortcutOrAction)) {
        for (QObject *o : action->associatedObjects())
            if (auto *w = qobject_cast<QWidget *>(o))
                return w;
        return qobject_cast<QWidget *>(action->parent());
    }
    return nullptr;
}

bool isInput(QEvent::Type type)
{
    // Focus and hide events are not listed here because eventFilter handles them before this
    // check.
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyboardOwnership &KeyboardOwnership::instance()
{
    // Created on first use and parented to the application, so it goes with it; filtering on the
    // application lets it see events for every object.
    static KeyboardOwnership *guard = [] {
        auto *g = new KeyboardOwnership;
        // Lives as long as the application; gone with it.
        g->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g);
        return g;
    }();
    return *guard;
}

QList<KeyboardOwnership::Entry> &KeyboardOwnership::entries()
{
    // Ordered from first claimed to last; owner() reads from the end, so the last visible entry of
    // a window is its top owner.
    static QList<Entry> list;
    return list;
}

QWidget *KeyboardOwnership::firstFocusable(QWidget *root, bool forward)
{
    if (!root)
        return nullptr;
    QWidget *found = nullptr;
    // The focus chain runs round the whole window; root's widgets are on it.
    int guard = 0;
    // The guard stops the walk after 100000 steps should the chain never come back to root.
    for (QWidget *w = root->nextInFocusChain(); w && w != root && guard < 100000; w = w->nextInFocusChain(), ++guard) {
        if (!root->isAncestorOf(w) || !takesTabFocus(w, root))
            continue;
        found = w;
        // Forward stops at the first match; backward keeps overwriting, so it ends on root's last
        // stop in chain order.
        if (forward)
            break;
    }
    return found;
}

QWidget *KeyboardOwnership::firstTextInput(QWidget *root)
{
    if (!root)
        return nullptr;
    int guard = 0;
    for (QWidget *w = root->nextInFocusChain(); w && w != root && guard < 100000; w = w->nextInFocusChain(), ++guard)
        if (root->isAncestorOf(w) && takesTabFocus(w, root) && w->testAttribute(Qt::WA_InputMethodEnabled))
            return w;
    return nullptr;
}

void KeyboardOwnership::focusInside(QWidget *owner, Qt::FocusReason reason)
{
    QWidget *target = nullptr;
    // Shift+Tab running out of the owner lands on its last stop and Tab on its first, so the focus
    // goes round in a ring.
    if (reason == Qt::TabFocusReason)
        target = firstFocusable(owner, true);
    else if (reason == Qt::BacktabFocusReason)
        target = firstFocusable(owner, false);
    else if (QWidget *last = owner->focusWidget(); inside(owner, last) && last->isVisibleTo(owner) && last->isEnabled())
        target = last; // where focus was inside the owner before
    if (!target)
        target = firstFocusable(owner, true);
    if (!target)
        target = owner;
    target->setFocus(reason);
}

void KeyboardOwnership::claim(QWidget *owner, QWidget *focusTarget)
{
    if (!take(owner))
        return;
    if (focusTarget && inside(owner, focusTarget))
        focusTarget->setFocus(Qt::OtherFocusReason);
    else
        focusInside(owner, Qt::OtherFocusReason);
}

void KeyboardOwnership::claimLeavingFocus(QWidget *owner)
{
    take(owner);
}

bool KeyboardOwnership::take(QWidget *owner)
{
    // Without an application no filter could be installed, so nothing is recorded; a repeated take
    // is refused, so claim does not move the focus again.
    if (!owner || !QCoreApplication::instance())
        return false;
    // Installs the filter before the first entry exists.
    instance();
    for (const Entry &e : entries())
        if (e.owner == owner)
            return false;
    QWidget *window = owner->window();
    Entry entry;
    entry.owner = owner;
    entry.window = window;
    QWidget *focused = window->focusWidget();
    // Focus already inside the owner leaves returnFocus null; releaseAt then gives this entry the
    // return focus of the owner released before it.
    if (!inside(owner, focused))
        entry.returnFocus = focused;
    entries().append(entry);
    // UniqueConnection keeps one connection per owner across repeated claims.
    connect(owner, &QObject::destroyed, &instance(), &KeyboardOwnership::ownerDestroyed, Qt::UniqueConnection);
    return true;
}

void KeyboardOwnership::release(QWidget *owner)
{
    if (!owner)
        return;
    auto &list = entries();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].owner == owner) {
            releaseAt(i, false);
            return;
        }
    }
}

void KeyboardOwnership::releaseAt(qsizetype index, bool deferFocus)
{
    auto &list = entries();
    const Entry gone = list.takeAt(index);
    // An owner claimed after this one in the same window took its return
    // focus from inside this one: it goes back where this one would have.
    for (qsizetype j = index; j < list.size(); ++j) {
        if (list[j].window != gone.window)
            continue;
        if (!list[j].returnFocus || inside(gone.owner, list[j].returnFocus))
            list[j].returnFocus = gone.returnFocus;
        // Returns at the first later entry of the same window, whether or not it copied anything.
        return; // not the top one: focus stays where it is
    }
    QPointer<QWidget> window = gone.window;
    QPointer<QWidget> back = gone.returnFocus;
    QPointer<QWidget> was = gone.owner;
    // Captures guarded pointers because a queued run may happen after any of them is deleted.
    const auto restore = [window, back, was] {
        if (!window)
            return;
        // Skips a return target that another owner now blocks.
        if (back && !isBlocked(back) && back->isVisibleTo(window) && back->isEnabled()) {
            back->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (QWidget *next = owner(window)) {
            focusInside(next, Qt::OtherFocusReason);
            return;
        }
        // Nothing to go back to: at least leave the widgets of the owner.
        QWidget *focused = window->focusWidget();
        if (was && inside(was, focused))
            focused->clearFocus();
    };
    // Deferral comes only from ownerDestroyed, while the window may itself be mid-destruction.
    if (deferFocus)
        QMetaObject::invokeMethod(&instance(), restore, Qt::QueuedConnection);
    else
        restore();
}

void KeyboardOwnership::ownerDestroyed()
{
    // Deleted without being hidden or released (with its window, often):
    // focus is put back on the next turn, when the window may be gone too.
    auto &list = entries();
    // Walks backwards so that takeAt does not shift entries still to be visited.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (!list[i].owner)
            releaseAt(i, true);
}

QWidget *KeyboardOwnership::owner(const QWidget *window)
{
    if (!window)
        return nullptr;
    const auto &list = entries();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        QWidget *o = it->owner;
        // A hidden owner is skipped, so it blocks nothing while hidden.
        if (o && o->window() == window && o->isVisibleTo(window))
            return o;
    }
    return nullptr;
}

bool KeyboardOwnership::isOwner(const QWidget *widget)
{
    for (const Entry &e : entries())
        if (e.owner == widget)
            return true;
    return false;
}

bool KeyboardOwnership::isBlocked(const QWidget *widget)
{
    if (!widget || entries().isEmpty())
        return false;
    const QWidget *window = widget->window();
    // A window is never blocked, so keys forwarded to it below can reach it.
    if (widget == window)
        return false;
    QWidget *top = owner(window);
    return top && !inside(top, widget);
}

bool KeyboardOwnership::eventFilter(QObject *watched, QEvent *event)
{
    if (entries().isEmpty())
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide) {
        // Hidden for good (not with its window): it owns nothing any more.
        auto *w = qobject_cast<QWidget *>(watched);
        // isHidden() holds only for a widget hidden itself, not for one hidden along with its
        // window.
        if (w && w->isHidden() && isOwner(w))
            release(w);
        return false;
    }
    if (type == QEvent::FocusIn) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !isBlocked(w))
            return false;
        // Tab ran out of the owner, or a covered screen asked for focus.
        focusInside(owner(w->window()), static_cast<QFocusEvent *>(event)->reason());
        return true;
    }
    if (type == QEvent::Shortcut) {
        QWidget *w = widgetOf(watched);
        // Returning true drops the shortcut.
        return w && isBlocked(w);
    }
    if (!isInput(type))
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !isBlocked(w))
        return false;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // On its way up from the owner: the window may still answer it, the
        // widgets in between may not.
        QWidget *top = owner(w->window());
        // A key still travelling up from the owner reaches w, an ancestor of the owner; it is sent
        // straight to the window instead.
        if (w->isAncestorOf(top)) {
            auto *key = static_cast<QKeyEvent *>(event);
            key->accept();
            QCoreApplication::sendEvent(w->window(), key);
        }
    }
    // All other input for a blocked widget is accepted and swallowed here, so its parents do not
    // see it either.
    event->accept();
    return true;
}
