#pragma once

// Keys as the desktop delivers them: to the window that has the keyboard (an
// open menu's, else the focused window), through Qt's own path: the shortcut
// map first, then the window hands the key to its focus widget, where Qt's
// Tab handling and item views' own key handling run. Never to a widget
// directly, which skips the window's part of the road.
#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace desktopkeys {

inline QWindow *keyboardWindow()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    if (QWindow *focus = QGuiApplication::focusWindow())
        return focus;
    if (QWidget *active = QApplication::activeWindow())
        return active->windowHandle();
    return nullptr;
}

// One key pressed and released. Shift+Tab comes as Backtab with Shift, as
// the X server's keyboard mapping makes it.
inline bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *window = keyboardWindow();
    if (!window)
        return false;
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    if (key == Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    QTest::keyClick(window, key, modifiers);
    return true;
}

// Text typed one character at a time, each with the key that makes it.
inline bool type(const QString &text)
{
    for (const QChar c : text) {
        QWindow *window = keyboardWindow();
        if (!window)
            return false;
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, window, key, QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return true;
}

} // namespace desktopkeys
