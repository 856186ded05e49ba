#pragma once

// A person with a keyboard and a screen reader: keys go in as the desktop
// sends them (DesktopKeys), and what they reach is read through Qt's
// accessibility interface.
#include "DesktopKeys.h"
#include "FocusRing.h"
#include "KeyboardNavigation.h"
#include "MainScheduler.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

#include <functional>

namespace keyboard {

// What a screen reader says a widget is called.
inline QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

inline QAccessible::Role accessibleRole(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->role() : QAccessible::NoRole;
}

inline QString describe(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("<nothing>");
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), accessibleName(widget), widget->objectName());
}

// Controls a person can reach in root (visible, enabled, taking Tab focus,
// or a button) that a screen reader could not name or place.
inline QStringList unnamedControls(QWidget *root)
{
    QStringList found;
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *widget : all) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->focusProxy())
            continue;
        const bool control = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton *>(widget);
        if (!control)
            continue;
        const QAccessible::Role role = accessibleRole(widget);
        if (accessibleName(widget).trimmed().isEmpty() || role == QAccessible::NoRole || role == QAccessible::Client)
            found.append(describe(widget));
    }
    return found;
}

// The schedule's delays run (button shrinks, fades, dialogs' turns).
inline void settle(double seconds = 0.4)
{
    for (int i = 0; i < 3; ++i) {
        MainScheduler::advance(seconds);
        settleUi();
    }
}

// Every key the helpers below send is counted here, and afterKey (when set)
// looks at the app after each one.
inline int &keysPressed()
{
    static int count = 0;
    return count;
}
inline std::function<void(const QString &key)> &afterKey()
{
    static std::function<void(const QString &)> check;
    return check;
}
inline void keySent(const QString &key)
{
    ++keysPressed();
    if (afterKey())
        afterKey()(key);
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_TRUE(desktopkeys::press(key, modifiers)) << "no window has the keyboard";
    settle();
    keySent(QKeySequence(key | modifiers).toString());
}

inline void type(const QString &text)
{
    for (const QChar c : text) {
        ASSERT_TRUE(desktopkeys::type(QString(c))) << "no window has the keyboard";
        settleUi();
        keySent(QString(c));
    }
}

// Presses Tab until the focus is on a widget that matches, at most limit times.
inline bool tabTo(const std::function<bool(QWidget *)> &matches, int limit = 40, bool backwards = false)
{
    for (int i = 0; i < limit; ++i) {
        if (QApplication::focusWidget() && matches(QApplication::focusWidget()))
            return true;
        if (!desktopkeys::press(backwards ? Qt::Key_Backtab : Qt::Key_Tab))
            return false;
        settleUi();
        keySent(backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"));
    }
    return QApplication::focusWidget() && matches(QApplication::focusWidget());
}

inline std::function<bool(QWidget *)> named(const QString &name)
{
    return [name](QWidget *widget) { return accessibleName(widget).trimmed() == name; };
}

template <typename T> std::function<bool(QWidget *)> isA()
{
    return [](QWidget *widget) { return qobject_cast<T *>(widget) != nullptr; };
}

// The focus ring is drawn on the focused control (or the part it names, a
// list's current row): grabbed with and without the ring, the pictures
// differ, and the ring's outer line is on the control's edge.
inline void expectFocusDrawn(const QString &step)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << step.toStdString();
    KeyboardNavigation *navigation = KeyboardNavigation::instance();
    ASSERT_NE(navigation, nullptr);
    FocusRing *ring = navigation->ring();
    ASSERT_NE(ring, nullptr) << step.toStdString() << ": no ring for " << describe(focus).toStdString();
    QWidget *drawnOn = ring->target();
    ASSERT_NE(drawnOn, nullptr);
    EXPECT_TRUE(drawnOn == focus || focus->isAncestorOf(drawnOn) || drawnOn->isAncestorOf(focus))
        << step.toStdString() << ": ring on " << describe(drawnOn).toStdString();
    EXPECT_TRUE(ring->isVisible()) << step.toStdString();
    const QImage with = drawnOn->grab().toImage();
    ring->hide();
    const QImage without = drawnOn->grab().toImage();
    ring->show();
    EXPECT_NE(with, without) << step.toStdString() << ": the ring changes no pixel of "
                             << describe(drawnOn).toStdString();
    EXPECT_EQ(with.pixelColor(1, with.height() / 2), ring->outer()) << step.toStdString();
}

} // namespace keyboard
