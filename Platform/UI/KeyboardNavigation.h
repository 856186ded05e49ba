#pragma once

#include "FocusRing.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// What the keyboard can do on every screen, in one place:
// - the control with the focus wears a focus ring while the keyboard is in
//   use (from the start, and after a key press that follows a mouse press);
// - Return and Enter press the focused button, as Space does;
// - the context-menu key and Shift+F10 open the focused control's menu;
// - scroll areas of controls are no Tab stop (their controls are);
// - Tab and Shift+Tab go in reading order: a window's top bars (widgets
//   marked "readingOrder" = "top"), then its content, then its bottom bars
//   ("bottom"), whatever order they were made in;
// - a widget can name another to wear its ring (a list names its current
//   row) through the "focusRingTarget" property, or name none (a null
//   object) when it draws the ring itself (FocusRing::paint);
// - widgets can state their accessible role through the "accessibleRole"
//   property (a tile is a button), for screen readers (AccessibleRoles).
class KeyboardNavigation : public QObject {
    Q_OBJECT
public:
    // Once per application; later calls do nothing.
    static void install();
    static KeyboardNavigation *instance();

    // The ring shown now, if any.
    FocusRing *ring() const { return m_ring; }
    bool keyboardInUse() const { return m_keyboardInUse; }
    // For tests and screens that know the person uses the keyboard.
    void setKeyboardInUse(bool inUse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardNavigation();
    void focusChanged(QWidget *old, QWidget *now);
    void placeRing();
    bool handleKey(QWidget *focus, QKeyEvent *event);
    // Moves the focus to the next (or previous) Tab stop of window in
    // reading order; false when Qt's own order is already that.
    static bool tabInReadingOrder(QWidget *window, QWidget *focus, bool forward);

    QPointer<FocusRing> m_ring;
    QPointer<QWidget> m_focus;
    // Until the first mouse press the person may have only a keyboard.
    bool m_keyboardInUse = true;
};
