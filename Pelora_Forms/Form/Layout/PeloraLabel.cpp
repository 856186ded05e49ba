/*
 * A single-line plain-text label that paints its own text cut with an ellipsis at the right. On a
 * tooltip event it shows the full text only when that text is cut and no tooltip of its own was
 * set.
 */
#include "PeloraLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

PeloraLabel::PeloraLabel(QWidget *parent) : QLabel(parent)
{
    QFont font;
    font.setPixelSize(17);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

bool PeloraLabel::isElided() const
{
    // The full text's width is compared with the contents width; for example, 300 pixels of text
    // in a 200-wide area counts as elided.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize PeloraLabel::minimumSizeHint() const
{
    // Room for the ellipsis only: the row decides the width.
    const QSize full = QLabel::minimumSizeHint();
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    // Returns the smaller of the usual minimum width and the ellipsis plus margins, so a row can
    // squeeze the label down to just "…".
    return QSize(std::min(full.width(), ellipsis + contentsMargins().left() + contentsMargins().right()),
                 full.height());
}

bool PeloraLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (isElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Returning true keeps QLabel from handling the tooltip itself.
        return true;
    }
    return QLabel::event(event);
}

void PeloraLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = contentsRect();
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    p.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}
