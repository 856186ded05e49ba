#pragma once

#include <QRect>
#include <QRectF>

#include <functional>

class QObject;
class QWidget;

// Keeping the field being edited in sight. Two cases:
// - An on-screen keyboard (a touch screen's input method): when it comes up,
//   the text fields and the options view scroll their form by the amounts
//   the two rules below give, and the multi-line views make room under the
//   form for the keyboard. The rules are plain functions of the keyboard's
//   height, the screen height and where the field sits, so they can be
//   checked against a table; observe() feeds them the input method's
//   keyboard rectangle as it changes.
// - The desktop (no on-screen keyboard): a field that gets the focus, and the
//   caret of a multi-line view as it moves, are scrolled into the visible
//   part of the form, above the Done bar.
class PeloraKeyboardAvoidance {
public:
    PeloraKeyboardAvoidance() = delete;

    // How far down a text field moves its form's content when the keyboard
    // comes up. fieldTop is the field's top edge in window coordinates. With
    // limit = screen height - (keyboard height + 40): nothing when
    // |fieldTop + 50| <= limit, else |fieldTop - limit| and another 150.
    static double textFieldScroll(double screenHeight, double keyboardHeight, double fieldTop);

    // The same for the options view, from its bottom edge in window
    // coordinates: with limit = screen height - (keyboard height + 100),
    // |viewBottom| - limit when the limit is below |viewBottom|, else nothing.
    static double optionsViewScroll(double screenHeight, double keyboardHeight, double viewBottom);

    // The scroll position that shows the span [top, bottom) of the content
    // inside a visible height, moving as little as possible from current; a
    // span taller than the visible height shows its top.
    static int revealPosition(int current, int visibleHeight, int top, int bottom);

    // The on-screen keyboard's rectangle in window coordinates; empty while
    // none shows (always, on a desktop without a virtual keyboard).
    static QRectF keyboardRectangle();
    // Tests stand in for the input method; an empty source restores it.
    static void setKeyboardRectangleSource(std::function<QRectF()> source);

    // Calls willShow with the keyboard's rectangle whenever the input method
    // reports a new non-empty one, and willHide when it goes; for as long as
    // receiver lives.
    static void observe(QObject *receiver, std::function<void(const QRectF &)> willShow,
                        std::function<void()> willHide);

    // Scrolls the scroll view that holds view (the form) so that area, in
    // view's coordinates, lies 10 points inside its visible part: the part
    // not covered by the Done bar or an on-screen keyboard. Outside a scroll
    // view nothing moves.
    static void reveal(QWidget *view, const QRect &area);
    static void reveal(QWidget *view);
};
