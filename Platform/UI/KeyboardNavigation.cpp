#include "KeyboardNavigation.h"

#include "FocusRing.h"
#include "ViewController.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDynamicPropertyChangeEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>

namespace {
const char *const ringTargetProperty = "focusRingTarget";
const char *const roleProperty = "accessibleRole";

KeyboardNavigation *&shared()
{
    static KeyboardNavigation *navigation = nullptr;
    return navigation;
}

// A widget with a stated role. A list left unnamed is read by its
// screen's title ("Visit, list"), looked up when asked: titles come late.
class RoleAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (kind != QAccessible::Name || !own.isEmpty() || role() != QAccessible::List)
            return own;
        for (QWidget *above = widget()->parentWidget(); above; above = above->parentWidget())
            if (auto *screen = qobject_cast<ViewController *>(above); screen && !screen->title().isEmpty())
                return screen->title();
        return own;
    }
};

// Widgets that act as a control without being one of Qt's (tiles, rows)
// state their role; everything else gets Qt's own interface.
QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
}

bool isReturn(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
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
    app->installEventFilter(navigation);
    QObject::connect(app, &QApplication::focusChanged, navigation, &KeyboardNavigation::focusChanged);
    QAccessible::installFactory(&roleFactory);
}

KeyboardNavigation *KeyboardNavigation::instance()
{
    return shared();
}

void KeyboardNavigation::setKeyboardInUse(bool inUse)
{
    if (m_keyboardInUse == inUse)
        return;
    m_keyboardInUse = inUse;
    placeRing();
}

void KeyboardNavigation::focusChanged(QWidget *, QWidget *now)
{
    m_focus = now;
    placeRing();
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

bool KeyboardNavigation::handleKey(QWidget *focus, QKeyEvent *event)
{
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
