/*
 * Draws one trailing row action as a flat button: its background colour, darker while pressed,
 * with the action's image centred and its title below in white. The size hint comes from the
 * title's width and a fixed image height. Painting adapts to whatever size the button is given
 * during a swipe, dropping the title when it is too short.
 */
#include "SwipeActionButton.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace Tavrix {

namespace {
// Minimum width, so a short title such as Copy still gets a wide enough button.
constexpr int narrowest = 74;
constexpr int padding = 12;
constexpr int imageSide = 30;
constexpr int gap = 2;
} // namespace

SwipeActionButton::SwipeActionButton(const ContextualAction &action, QWidget *parent)
    : QAbstractButton(parent), m_background(action.backgroundColor), m_image(action.image)
{
    setObjectName(QStringLiteral("swipeAction:%1").arg(action.title));
    setText(action.title);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    QFont small = font();
    small.setPointSizeF(std::max(8.0, small.pointSizeF() * 0.9));
    setFont(small);
}

int SwipeActionButton::naturalWidth() const
{
    // A 60 px title gives 60 + 2 × 12 = 84; a 40 px title gives 64, which is raised to 74.
    return std::max(narrowest, fontMetrics().horizontalAdvance(text()) + 2 * padding);
}

QSize SwipeActionButton::sizeHint() const
{
    // Stacks padding, image, gap, one text line and padding: with a 16 px line, 12+30+2+16+12 =
    // 72.
    return {naturalWidth(), imageSide + gap + fontMetrics().height() + 2 * padding};
}

void SwipeActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // darker(115) gives the pressed state a slightly dimmer shade of the same colour.
    painter.fillRect(rect(), isDown() ? m_background.darker(115) : m_background);
    // Narrower than its natural width while the row is being swiped open:
    // the content stays centred and is clipped, as it slides into view.
    const QFontMetrics metrics = fontMetrics();
    // If the height cannot fit image, gap, one line and 8 px to spare, only the image is drawn.
    const bool withTitle = height() >= imageSide + gap + metrics.height() + 8;
    const int contentHeight = imageSide + (withTitle ? gap + metrics.height() : 0);
    // top goes negative when the button is shorter than its content; the overflow is clipped
    // equally above and below.
    const int top = (height() - contentHeight) / 2;
    // A null image leaves its slot empty, so the title stays in the same place.
    if (!m_image.isNull()) {
        const QRect imageRect((width() - imageSide) / 2, top, imageSide, imageSide);
        painter.drawImage(imageRect, m_image);
    }
    if (withTitle) {
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, top + imageSide + gap, width(), metrics.height()), Qt::AlignCenter, text());
    }
}

} // namespace Tavrix
