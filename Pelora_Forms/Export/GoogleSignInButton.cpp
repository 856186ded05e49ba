/*
 * Paints the wide Google sign-in button itself: a rounded, bordered face with a different fill
 * while pressed, and a bold "G" and the title centred together. The size hint uses the same
 * spacing as the painting, so a button at its hinted width shows the whole title.
 */
#include "GoogleSignInButton.h"

#include <QPainter>
#include <QPainterPath>

GoogleSignInButton::GoogleSignInButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("googleSignInButton"));
    setText(titleText());
    setAccessibleName(titleText());
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    setFont(f);
}

QSize GoogleSignInButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // This is 12 padding, the 18 px mark, a 12 gap and 24 more. At this width, paint starts the
    // content 18 px in and leaves the title 6 px to spare.
    return QSize(metrics.horizontalAdvance(text()) + 12 + 18 + 12 + 24, 44);
}

void GoogleSignInButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(0xda, 0xdc, 0xe0));
    p.setBrush(isDown() ? QColor(0xf1, 0xf3, 0xf4) : QColor(Qt::white));
    p.drawRoundedRect(frame, 4, 4);

    // The "G" mark, then the title, centred together.
    const QFontMetrics metrics(font());
    const int markSide = 18;
    const int gap = 12;
    const int contentWidth = markSide + gap + metrics.horizontalAdvance(text());
    // The content never starts closer than 12 px to the left edge, so on a narrow button the
    // title, not the mark, is cut with an ellipsis.
    const int left = std::max(12, (width() - contentWidth) / 2);
    QFont mark = font();
    mark.setPixelSize(markSide);
    mark.setWeight(QFont::Bold);
    p.setFont(mark);
    p.setPen(QColor(0x42, 0x85, 0xf4));
    p.drawText(QRect(left, 0, markSide, height()), Qt::AlignCenter, QStringLiteral("G"));
    p.setFont(font());
    p.setPen(QColor(0x3c, 0x40, 0x43));
    const QRect titleRect(left + markSide + gap, 0, width() - left - markSide - gap - 12, height());
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text(), Qt::ElideRight, titleRect.width()));
}
