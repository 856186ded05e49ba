#include "KeyboardNavigation.h"

#include "AccessibleRoles.h"
#include "FocusRing.h"
#include "KeyboardOwnership.h"
#include "ViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDynamicPropertyChangeEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
const char *const ringTargetProperty = "focusRingTarget";
const char *const keyboardInUseProperty = "keyboardInUse";

KeyboardNavigation *&shared()
{
    static KeyboardNavigation *navigation = nullptr;
    return navigation;
}

bool isReturn(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// 0 for a top bar, 1 for content, 2 for a bottom bar.
int readingPlace(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        const QByteArray place = w->property("readingOrder").toByteArray();
        if (place == "top")
            return 0;
        if (place == "bottom")
            return 2;
    }
    return 1;
}

bool isTabStop(const QWidget *widget, const QWidget *window)
{
    return widget->window() == window && widget->isVisibleTo(window) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

// Text that takes Tab as a character keeps it.
bool takesTab(const QWidget *focus)
{
    if (auto *edit = qobject_cast<const QTextEdit *>(focus))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(focus))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    return false;
}

bool isTab(const QKeyEvent *event, bool *forward)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
        *forward = true;
    else if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))
        *forward = false;
    else
        return false;
    return true;
}

bool opensMenu(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
}
} // namespace

KeyboardNavigation::KeyboardNavigation() = default;

void KeyboardNavigation::install()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || shared())
        return;
    auto *navigation = new KeyboardNavigation;
    navigation->setParent(app);
    shared() = navigation;
    QObject::connect(navigation, &QObject::destroyed, [] { shared() = nullptr; });
    app->setProperty(keyboardInUseProperty, navigation->m_keyboardInUse);
    app->installEventFilter(navigation);
    QObject::connect(app, &QApplication::focusChanged, navigation, &KeyboardNavigation::focusChanged);
    AccessibleRoles::install();
}

KeyboardNavigation *KeyboardNavigation::instance()
{
    return shared();
}

QEvent::Type KeyboardNavigation::editingEndedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void KeyboardNavigation::setKeyboardInUse(bool inUse)
{
    if (m_keyboardInUse == inUse)
        return;
    m_keyboardInUse = inUse;
    qApp->setProperty(keyboardInUseProperty, inUse);
    placeRing();
}

void KeyboardNavigation::setTabAnchor(QWidget *anchor)
{
    m_anchor = anchor;
}

void KeyboardNavigation::focusChanged(QWidget *, QWidget *now)
{
    m_focus = now;
    if (now)
        m_anchor = nullptr;
    placeRing();
    if (now && m_keyboardInUse) {
        scrollIntoView(m_ring && m_ring->target() ? m_ring->target() : now);
        revealFocusLater();
    }
}

void KeyboardNavigation::revealFocusLater()
{
    // What takes the focus often comes with a change of layout (a screen
    // shown again, a row grown): once it is done, the place is right.
    if (m_revealPending)
        return;
    m_revealPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_revealPending = false;
            if (m_focus && m_keyboardInUse)
                scrollIntoView(m_ring && m_ring->target() ? m_ring->target() : m_focus.data());
        },
        Qt::QueuedConnection);
}

void KeyboardNavigation::scrollIntoView(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return;
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(above);
        QWidget *content = scroll ? scroll->widget() : nullptr;
        if (!content || !content->isAncestorOf(widget))
            continue;
        // The control's place in the content, kept clear of the edges by
        // the margin; one taller than the view shows from its top.
        const QRect place(widget->mapTo(content, QPoint(0, 0)), widget->size());
        const QSize view = scroll->viewport()->size();
        const auto reveal = [](QScrollBar *bar, int start, int length, int room) {
            const int current = bar->value();
            const int first = start - visibleMargin;
            const int last = start + length + visibleMargin;
            if (length + 2 * visibleMargin > room || first < current)
                bar->setValue(std::max(0, length > room ? start : first));
            else if (last > current + room)
                bar->setValue(last - room);
        };
        // Only what lies outside the view moves it.
        const QRect shown(-content->pos(), view);
        if (place.top() < shown.top() || place.bottom() > shown.bottom())
            reveal(scroll->verticalScrollBar(), place.top(), place.height(), view.height());
        if (place.left() < shown.left() || place.right() > shown.right())
            reveal(scroll->horizontalScrollBar(), place.left(), place.width(), view.width());
    }
}

void KeyboardNavigation::placeRing()
{
    QWidget *target = nullptr;
    if (m_keyboardInUse && m_focus) {
        target = m_focus;
        // A widget that names no target (a null one) draws its own ring.
        const QVariant named = m_focus->property(ringTargetProperty);
        if (named.isValid())
            target = qobject_cast<QWidget *>(named.value<QObject *>());
    }
    if (m_ring && m_ring->target() == target) {
        m_ring->follow();
        return;
    }
    if (m_ring) {
        m_ring->hide();
        m_ring->deleteLater();
    }
    m_ring = target ? new FocusRing(target) : nullptr;
}

QList<QWidget *> KeyboardNavigation::stopsInReadingOrder(QWidget *window, bool *placed)
{
    // While something owns the window (a presented screen, an alert), Tab
    // goes round its controls alone.
    QWidget *owner = KeyboardOwnership::owner(window);
    // Qt's chain (the order widgets were made in), then each stop moved to
    // its place: top bars, content, bottom bars.
    QList<QWidget *> stops;
    bool inBar = false;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // The owner itself takes the focus only to hear keys; its controls are the stops.
        if (!isTabStop(w, window) || (owner && (w == owner || !owner->isAncestorOf(w))))
            continue;
        inBar = inBar || readingPlace(w, window) != 1;
        stops.append(w);
    }
    std::stable_sort(stops.begin(), stops.end(), [window](QWidget *a, QWidget *b) {
        return readingPlace(a, window) < readingPlace(b, window);
    });
    if (placed)
        *placed = inBar;
    return stops;
}

QWidget *KeyboardNavigation::firstInReadingOrder(QWidget *window)
{
    return window ? stopsInReadingOrder(window).value(0, nullptr) : nullptr;
}

bool KeyboardNavigation::tabInReadingOrder(QWidget *window, QWidget *focus, bool forward)
{
    bool placed = false;
    const QList<QWidget *> stops = stopsInReadingOrder(window, &placed);
    const bool owned = KeyboardOwnership::owner(window) != nullptr;
    // From a field that gave up the focus, Tab goes on from it.
    const bool fromAnchor = focus && focus != QApplication::focusWidget();
    if (stops.isEmpty())
        return owned;
    if (!placed && !owned && !fromAnchor)
        return false;
    const qsizetype at = focus ? stops.indexOf(focus) : -1;
    qsizetype next = 0;
    if (at < 0)
        next = forward ? 0 : stops.size() - 1;
    else
        next = (at + (forward ? 1 : stops.size() - 1)) % stops.size();
    stops.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool KeyboardNavigation::handleKey(QWidget *focus, QKeyEvent *event)
{
    bool forward = true;
    if (isTab(event, &forward)) {
        if (takesTab(focus))
            return false;
        return tabInReadingOrder(focus->window(), focus, forward);
    }
    if (isReturn(event)) {
        auto *button = qobject_cast<QAbstractButton *>(focus);
        // Check boxes and radio buttons keep Space; Return belongs to the screen.
        if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            return false;
        if (!event->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
    if (opensMenu(event)) {
        const QPoint local = focus->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, local, focus->mapToGlobal(local), event->modifiers());
        QCoreApplication::sendEvent(focus, &menu);
        return true;
    }
    return false;
}

bool KeyboardNavigation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == QApplication::focusWidget()) {
            auto *key = static_cast<QKeyEvent *>(event);
            setKeyboardInUse(true);
            if (handleKey(static_cast<QWidget *>(watched), key))
                return true;
        } else if (!QApplication::focusWidget() && watched->isWidgetType() &&
                   static_cast<QWidget *>(watched)->isWindow()) {
            // Nothing focused: Tab goes on from the field whose editing
            // was ended by a key, else starts at the top of the reading
            // order, not in the tab bar.
            bool forward = true;
            auto *window = static_cast<QWidget *>(watched);
            QWidget *from = m_anchor && m_anchor->window() == window && m_anchor->isVisible() ? m_anchor.data()
                                                                                           : nullptr;
            if (isTab(static_cast<QKeyEvent *>(event), &forward)) {
                setKeyboardInUse(true);
                if (tabInReadingOrder(window, from, forward))
                    return true;
            }
        }
        break;
    case QEvent::KeyRelease:
        // Its press opened the menu already; the platform must not open one again.
        if (watched == QApplication::focusWidget() && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Menu)
            return true;
        break;
    case QEvent::MouseButtonPress:
        if (watched->isWidgetType())
            setKeyboardInUse(false);
        break;
    case QEvent::Polish:
        // A scroll area of controls is no stop of its own: Tab goes to its
        // controls and scrolls them into view. (Lists and text views are
        // item views and text edits, not QScrollArea.)
        if (auto *scroll = qobject_cast<QScrollArea *>(watched))
            scroll->setFocusPolicy(Qt::NoFocus);
        break;
    case QEvent::DynamicPropertyChange:
        if (watched == m_focus &&
            static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == ringTargetProperty)
            placeRing();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
