/*
 * Shows content in a card on a transparent overlay that covers the anchor's window. The overlay
 * closes the menu on a click outside the card or on Escape by calling back into dismiss. show
 * first dismisses any menu already shown, builds the overlay, sizes and places the card, and
 * claims the keyboard. dismiss releases the keyboard and deletes the overlay later. The overlay
 * re-places the card on each resize of the window, and a QPointer makes isShown and card report
 * nothing once the overlay is gone.
 */
#include "PopoverMenu.h"

#include "KeyboardOwnership.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Smallest distance between the card and any window edge.
constexpr int windowMargin = 8;
// Space between the anchor and the card.
constexpr int anchorGap = 4;

// Covers the window to catch clicks outside the card.
class PopoverOverlay : public QWidget {
public:
    // Child of the window, not of the anchor, so it can cover the whole window. The event filter
    // on the window drives place() on resize.
    PopoverOverlay(QWidget *window, QWidget *anchor, std::function<void()> close)
        : QWidget(window), m_anchor(anchor), m_close(std::move(close))
    {
        setObjectName(QStringLiteral("popoverMenu"));
        setFocusPolicy(Qt::StrongFocus);
        // Clear whatever the window's style sheet says: only the card shows.
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(QStringLiteral("#popoverMenu { background: transparent; }"));
        m_card = new QWidget(this);
        m_card->setObjectName(QStringLiteral("popoverCard"));
        m_card->setAttribute(Qt::WA_StyledBackground, true);
        m_card->setStyleSheet(QStringLiteral("#popoverCard { background: white; border-radius: 10px; }"));
        auto *shadow = new QGraphicsDropShadowEffect(m_card);
        shadow->setColor(QColor(0, 0, 0, 90));
        shadow->setOffset(0, 3);
        shadow->setBlurRadius(14);
        m_card->setGraphicsEffect(shadow);
        auto *layout = new QVBoxLayout(m_card);
        layout->setContentsMargins(6, 6, 6, 6);
        window->installEventFilter(this);
    }

    QWidget *card() const { return m_card; }

    // Uses the content's current size if it is valid and not empty, otherwise its size hint.
    // Fixing that size keeps the card layout from stretching or squeezing it.
    void setContent(QWidget *content)
    {
        const QSize size =
            content->size().isValid() && !content->size().isEmpty() ? content->size() : content->sizeHint();
        content->setFixedSize(size);
        m_card->layout()->addWidget(content);
        place();
    }

    // For example, an anchor at (100, 40) sized 40×20, a 120×80 card and a 400×300 window give x =
    // 119 − 60 = 59 and y = 59 + 1 + 4 = 64. Since 144 ≤ 292 the card stays below, and the clamp
    // keeps x within 8..272. When the card is wider than the window, the std::max pins it at the
    // margin. A destroyed anchor places the card against an empty rectangle at the origin.
    void place()
    {
        QWidget *window = parentWidget();
        setGeometry(window->rect());
        m_card->adjustSize();
        const QSize size = m_card->size();
        QRect anchorRect(0, 0, 0, 0);
        if (m_anchor)
            anchorRect = QRect(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
        int x = anchorRect.center().x() - size.width() / 2;
        int y = anchorRect.bottom() + 1 + anchorGap;
        if (y + size.height() > height() - windowMargin)
            y = anchorRect.top() - anchorGap - size.height();
        x = std::clamp(x, windowMargin, std::max(windowMargin, width() - windowMargin - size.width()));
        y = std::clamp(y, windowMargin, std::max(windowMargin, height() - windowMargin - size.height()));
        m_card->move(x, y);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        // Returns the base result, so the window still handles its own resize.
        return QWidget::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press on the card's own background reaches here too, and the contains check ignores
        // it.
        if (!m_card->geometry().contains(event->position().toPoint()))
            m_close();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            m_close();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QPointer<QWidget> m_anchor;
    std::function<void()> m_close;
    QWidget *m_card = nullptr;
};

} // namespace

PopoverMenu::~PopoverMenu()
{
    // Keeps the overlay from outliving the menu that its close callback points to.
    dismiss();
}

void PopoverMenu::show(QWidget *content, QWidget *anchor)
{
    dismiss();
    // The menu takes the content either way, so content with no anchor is deleted rather than left
    // behind.
    if (!content || !anchor) {
        delete content;
        return;
    }
    auto *overlay = new PopoverOverlay(anchor->window(), anchor, [this] { dismiss(); });
    overlay->setContent(content);
    overlay->show();
    overlay->raise();
    // Keys and clicks are the menu's until it closes; focus on its first item.
    KeyboardOwnership::claim(overlay);
    m_overlay = overlay;
}

void PopoverMenu::dismiss()
{
    if (QWidget *overlay = m_overlay) {
        // Cleared first, so a dismiss reached again during release or hide finds nothing to do.
        m_overlay = nullptr;
        KeyboardOwnership::release(overlay);
        overlay->hide();
        // Later: dismiss usually runs inside a click on the card's own content.
        overlay->deleteLater();
    }
}

QWidget *PopoverMenu::card() const
{
    // The cast holds because show is the only place that sets m_overlay, and it sets it to a
    // PopoverOverlay.
    return m_overlay ? static_cast<PopoverOverlay *>(m_overlay.data())->card() : nullptr;
}
