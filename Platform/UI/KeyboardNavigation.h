#pragma once

#include "FocusRing.h"

#include <QEvent>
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
//   ("bottom"), whatever order they were made in; while a presented screen,
//   an alert or a popover owns the window (KeyboardOwnership), only round
//   its own controls, in a ring;
// - a control that takes the focus while the keyboard is in use is
//   scrolled into view, with a margin, in every scroll area it lies in;
// - a widget can name another to wear its ring (a list names its current
//   row) through the "focusRingTarget" property, or name none (a null
//   object) when it draws the ring itself (FocusRing::paint);
// - widgets can state their accessible role through the "accessibleRole"
//   property (a tile is a button), for screen readers (AccessibleRoles);
// - whether the keyboard is in use is the application's "keyboardInUse"
//   property, for widgets that cannot ask this class (a list picks a
//   current row for the keyboard, not for the mouse).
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

    // Where Tab goes on from while nothing has the focus: a field whose
    // editing was ended by a key gives the focus up, but Tab continues from
    // it. Forgotten as soon as something takes the focus.
    void setTabAnchor(QWidget *anchor);

    // Sent to the focused text field when Esc ends its editing (AppWindow):
    // it keeps the focus; a field with editing of its own (a Done bar)
    // ends it on hearing this.
    static QEvent::Type editingEndedEvent();

    // The first Tab stop of window in reading order (inside what owns it,
    // when something does), or none.
    static QWidget *firstInReadingOrder(QWidget *window);

    // Room kept round a control scrolled into view.
    static constexpr int visibleMargin = 16;
    // Scrolls every scroll area widget lies in (innermost first) so that it
    // shows, with the margin.
    static void scrollIntoView(QWidget *widget);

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
    // The Tab stops of window in reading order; placed: some lie in a bar.
    static QList<QWidget *> stopsInReadingOrder(QWidget *window, bool *placed = nullptr);
    // Brings the focused control into view once the window is laid out.
    void revealFocusLater();

    QPointer<FocusRing> m_ring;
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_anchor;
    bool m_revealPending = false;
    // Until the first mouse press the person may have only a keyboard.
    bool m_keyboardInUse = true;
};
