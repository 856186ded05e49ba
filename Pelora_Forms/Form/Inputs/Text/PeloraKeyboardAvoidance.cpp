/*
 * Computes the form scroll amounts for an on-screen keyboard and scrolls a field into the part of
 * its scroll view not covered by the Done bar or keyboard; a replaceable source feeds the keyboard
 * rectangle to both.
 */
#include "PeloraKeyboardAvoidance.h"

#include "PeloraDoneToolbar.h"
#include "PeloraScrollView.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A function-local static, built on first use; while it is empty, keyboardRectangle asks the input
// method.
std::function<QRectF()> &source()
{
    static std::function<QRectF()> keyboard;
    return keyboard;
}

constexpr int revealMargin = 10;

} // namespace

double PeloraKeyboardAvoidance::textFieldScroll(double screenHeight, double keyboardHeight, double fieldTop)
{
    // Screen 800, keyboard 300: limit 460. fieldTop 400 gives 450 <= 460, so 0; fieldTop 420 gives
    // 470, so |420 - 460| + 150 = 190.
    const double limit = screenHeight - (keyboardHeight + 40);
    if (std::abs(fieldTop + 50) <= limit)
        return 0;
    return std::abs(fieldTop - limit) + 150;
}

double PeloraKeyboardAvoidance::optionsViewScroll(double screenHeight, double keyboardHeight, double viewBottom)
{
    // Screen 800, keyboard 300: limit 400; viewBottom 450 scrolls 50, viewBottom 380 scrolls
    // nothing.
    const double limit = screenHeight - (keyboardHeight + 100);
    const double bottom = std::abs(viewBottom);
    if (!(limit < bottom))
        return 0;
    return std::abs(bottom - limit);
}

int PeloraKeyboardAvoidance::revealPosition(int current, int visibleHeight, int top, int bottom)
{
    // Current 100, visible 300: span 50 to 80 returns 50; span 200 to 450 returns 150, putting its
    // bottom at the visible bottom; span 120 to 300 keeps 100.
    if (bottom - top > visibleHeight || top < current)
        return top;
    if (bottom > current + visibleHeight)
        return bottom - visibleHeight;
    return current;
}

QRectF PeloraKeyboardAvoidance::keyboardRectangle()
{
    if (source())
        return source()();
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    return inputMethod ? inputMethod->keyboardRectangle() : QRectF();
}

void PeloraKeyboardAvoidance::setKeyboardRectangleSource(std::function<QRectF()> keyboard)
{
    source() = std::move(keyboard);
}

void PeloraKeyboardAvoidance::observe(QObject *receiver, std::function<void(const QRectF &)> willShow,
                                      std::function<void()> willHide)
{
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    if (!inputMethod)
        return;
    // With receiver as context the connection goes when receiver is destroyed; the rectangle is
    // read again through keyboardRectangle so a test source applies here too.
    QObject::connect(inputMethod, &QInputMethod::keyboardRectangleChanged, receiver,
                     [willShow = std::move(willShow), willHide = std::move(willHide)] {
                         const QRectF keyboard = keyboardRectangle();
                         if (!keyboard.isEmpty())
                             willShow(keyboard);
                         else
                             willHide();
                     });
}

void PeloraKeyboardAvoidance::reveal(QWidget *view, const QRect &area)
{
    PeloraScrollView *scroll = PeloraScrollView::enclosing(view);
    // The view must lie inside the scroll's content widget, or mapping it into that widget's
    // coordinates below would mean nothing.
    if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(view))
        return;
    QWidget *window = scroll->window();
    QWidget *viewport = scroll->viewport();
    const QRect shown(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    // What covers the bottom of the form: the Done bar, an on-screen keyboard.
    int visibleBottom = shown.bottom() + 1;
    QList<QRect> covers;
    if (PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(view))
        covers.append(QRect(bar->mapTo(window, QPoint(0, 0)), bar->size()));
    covers.append(keyboardRectangle().toAlignedRect());
    for (const QRect &cover : covers) {
        // Only covers overlapping the viewport shorten it; an empty keyboard rectangle is skipped.
        if (!cover.isEmpty() && cover.intersects(shown))
            visibleBottom = std::min(visibleBottom, cover.top());
    }
    // Clamped at 0 when a cover sits at or above the viewport's top.
    const int visibleHeight = std::max(0, visibleBottom - shown.top());
    const QPoint topLeft = view->mapTo(scroll->widget(), area.topLeft());
    QScrollBar *bar = scroll->verticalScrollBar();
    bar->setValue(revealPosition(bar->value(), visibleHeight, topLeft.y() - revealMargin,
                                 topLeft.y() + area.height() + revealMargin));
}

void PeloraKeyboardAvoidance::reveal(QWidget *view)
{
    if (view)
        reveal(view, view->rect());
}
