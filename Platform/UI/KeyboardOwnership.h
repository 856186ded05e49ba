#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// While a presented screen, an alert or a popover is up, it owns its
// window's keyboard and mouse. Keys, clicks, wheel turns and shortcuts meant
// for any other widget of that window (the screens it covers, the tab bar)
// are dropped; focus stays inside the owner (Tab and Shift+Tab go round
// its widgets) and returns, once it is gone, to where it was when the
// owner came. Owners stack: the last claimed one of a window owns it. Keys
// the owner leaves unhandled reach the window itself (its Back shortcut),
// never the widgets in between.
//
// Presenting a screen claims it (ViewController), and so does showing a
// popover; the claim ends when the owner is released, hidden or deleted.
class KeyboardOwnership : public QObject {
    Q_OBJECT
public:
    // owner takes its window's input. Focus moves to focusTarget when given,
    // else to the first widget in owner that takes Tab focus, else to owner.
    static void claim(QWidget *owner, QWidget *focusTarget = nullptr);
    // owner takes its window's input and leaves the focus where it is, for
    // an owner claimed right after it (inside or over it) to take.
    static void claimLeavingFocus(QWidget *owner);
    // Gives the input back; focus returns where it was when owner claimed
    // it, when that widget is still there and free to take it.
    static void release(QWidget *owner);

    // The widget owning window's input now, or none.
    static QWidget *owner(const QWidget *window);
    static bool isOwner(const QWidget *widget);
    // True when input meant for widget is dropped now.
    static bool isBlocked(const QWidget *widget);

    // The first (or last) widget inside root that Tab can reach, or none.
    static QWidget *firstFocusable(QWidget *root, bool forward = true);
    // The first widget inside root that takes typed text (a text field), or none.
    static QWidget *firstTextInput(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> owner;
        QPointer<QWidget> window;
        QPointer<QWidget> returnFocus;
    };
    KeyboardOwnership() = default;
    static KeyboardOwnership &instance();
    // Records owner as its window's owner; false when it already is one.
    static bool take(QWidget *owner);
    static QList<Entry> &entries();
    static void releaseAt(qsizetype index, bool deferFocus);
    static void focusInside(QWidget *owner, Qt::FocusReason reason);
    void ownerDestroyed();
};
