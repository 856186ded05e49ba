/*
 * Shows a transient message label over a host widget. show() takes down the host's current toast,
 * creates a new one, places it near the bottom centre and asks MainScheduler to delete it after
 * the given seconds. Every toast is kept in a shared list of guarded pointers, added by the
 * constructor and removed by the destructor, which current() and visibleToasts() read. Each toast
 * filters its host's resize events to place itself again.
 */
#include "Toast.h"

#include "MainScheduler.h"

#include <QEvent>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace {
const char *const keepClearProperty = "keepClearOfToasts";
constexpr int sidePadding = 14;
constexpr int endPadding = 10;

// QPointer entries let the lookups skip a toast that has already been destroyed.
QList<QPointer<Toast>> &shown()
{
    static QList<QPointer<Toast>> toasts;
    return toasts;
}
} // namespace

Toast::Toast(QWidget *host, const QString &text) : QLabel(text, host)
{
    setObjectName(QStringLiteral("toast"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { background: rgba(0,0,0,0.8); color: white; border-radius: 10px;"
                                 " padding: %1px %2px; font-size: 14px; }")
                      .arg(endPadding)
                      .arg(sidePadding));
    // Mouse events pass through to the controls under the toast.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Watches the host so eventFilter can place the toast again on each resize.
    host->installEventFilter(this);
    shown().append(this);
}

Toast::~Toast()
{
    shown().removeAll(this);
}

Toast *Toast::show(QWidget *host, const QString &text, double seconds)
{
    if (!host)
        return nullptr;
    if (Toast *old = current(host)) {
        // Out of sight and out of the list at once; deleted on the next turn.
        old->hide();
        // Removed from the list now, so current() on this host finds only the new toast even
        // before the old one is deleted.
        shown().removeAll(old);
        old->deleteLater();
    }
    auto *toast = new Toast(host, text);
    toast->place();
    toast->QLabel::show();
    toast->raise();
    QPointer<Toast> guard = toast;
    // guard keeps the timed callback from touching a toast that was already deleted, for example
    // after a later show() replaced it.
    MainScheduler::after(seconds, toast, [guard] {
        if (guard)
            guard->deleteLater();
    });
    return toast;
}

Toast *Toast::current(const QWidget *host)
{
    for (const auto &t : shown())
        if (t && t->parentWidget() == host)
            return t;
    return nullptr;
}

QList<Toast *> Toast::visibleToasts()
{
    QList<Toast *> out;
    for (const auto &t : shown())
        if (t)
            out.append(t);
    return out;
}

void Toast::place()
{
    // Example: a 500-pixel-wide host gives widest 400; a host narrower than 150 pixels still gets
    // 120.
    QWidget *host = parentWidget();
    // One line when it fits in 80 % of the view, else wrapped at that width.
    const int widest = std::max(120, host->width() * 8 / 10);
    ensurePolished();
    const QMargins m = contentsMargins();
    // The text advance plus both side paddings, the content margins and 2 spare pixels is the
    // single-line width; wider text wraps at widest because word wrap is on.
    const int oneLine = fontMetrics().horizontalAdvance(text()) + 2 * sidePadding + m.left() + m.right() + 2;
    const int w = std::min(widest, oneLine);
    setFixedWidth(w);
    setFixedHeight(heightForWidth(w));
    // Centred horizontally, with its bottom 40 pixels above the host's bottom edge.
    QRect area((host->width() - w) / 2, host->height() - height() - 40, w, height());
    // Never over a control the hint is about (the "+" button): above it.
    for (QWidget *sibling : host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling == this || !sibling->isVisible() || !sibling->property(keepClearProperty).toBool())
            continue;
        // The marked sibling is grown by 8 pixels above and below, so the toast keeps that gap.
        const QRect clear = sibling->geometry().adjusted(0, -8, 0, 8);
        // Each overlapping marked sibling moves the area up, and later siblings are checked
        // against the moved area.
        if (clear.intersects(area))
            area.moveBottom(clear.top() - 1);
    }
    move(area.topLeft());
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Placed at once and again on a queued call, after the host's own resize handling has
        // moved the marked siblings.
        place();
        // Once the host has placed its own controls for the new size too.
        QMetaObject::invokeMethod(this, &Toast::place, Qt::QueuedConnection);
    }
    return QLabel::eventFilter(watched, event);
}
