#include "TextBlockView.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

TextBlockView::TextBlockView(CurrentValueSubject<Themeable> &theme,
                             const std::vector<CurrentValueSubject<QString> *> &lines, Qt::Alignment lineAlignment,
                             QWidget *parent)
    : QWidget(parent), m_lineAlignment(lineAlignment)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bindings.push_back(theme.sink([this](const Themeable &value) {
        m_theme = value;
        update();
    }));
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        m_texts.append(QString());
        m_bindings.push_back(lines[size_t(i)]->sink([this, i](const QString &text) {
            m_texts[i] = text;
            updateGeometry();
            update();
        }));
    }
}

void TextBlockView::setBottomRoom(int points)
{
    m_bottomRoom = points;
    updateGeometry();
    update();
}

int TextBlockView::stackHeight() const
{
    const int count = int(m_texts.size());
    return count * lineHeight + std::max(0, count - 1) * lineSpacing + 2 * edgePadding;
}

int TextBlockView::lineWidth(int line) const
{
    // Measured for this view; a point of slack so a picture drawn elsewhere
    // (a snapshot) never cuts a text that fits here.
    const QFontMetricsF metrics(lineFont(line), this);
    return int(std::ceil(metrics.horizontalAdvance(m_texts.at(line)))) + 2 + 2 * linePadding;
}

QRect TextBlockView::cardRect() const
{
    return rect().adjusted(sideMargin, 0, -sideMargin, -m_bottomRoom);
}

QList<QRect> TextBlockView::lineRects() const
{
    const QRect card = cardRect();
    int stackWidth = 0;
    for (int i = 0; i < m_texts.size(); ++i)
        stackWidth = std::max(stackWidth, lineWidth(i));
    stackWidth = std::min(stackWidth, card.width());
    const int stackLeft = card.left() + (card.width() - stackWidth) / 2;
    int y = card.top() + (card.height() - stackHeight()) / 2 + edgePadding;
    QList<QRect> rects;
    for (int i = 0; i < m_texts.size(); ++i) {
        const int width = std::min(lineWidth(i), stackWidth);
        const int left = m_lineAlignment & Qt::AlignHCenter ? stackLeft + (stackWidth - width) / 2 : stackLeft;
        rects.append(QRect(left + linePadding, y, std::max(0, width - 2 * linePadding), lineHeight));
        y += lineHeight + lineSpacing;
    }
    return rects;
}

QSize TextBlockView::sizeHint() const
{
    int widest = 0;
    for (int i = 0; i < m_texts.size(); ++i)
        widest = std::max(widest, lineWidth(i));
    return QSize(widest + 2 * sideMargin, stackHeight() + m_bottomRoom);
}

QSize TextBlockView::minimumSizeHint() const
{
    return QSize(2 * sideMargin, stackHeight() + m_bottomRoom);
}

void TextBlockView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintCard(p, cardRect());
    p.setPen(textColor());
    const QList<QRect> rects = lineRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QFont font = lineFont(i);
        p.setFont(font);
        // A line taller than its frame is cut to it; one too wide ends in "…".
        p.save();
        p.setClipRect(rects.at(i));
        const QString text = p.fontMetrics().elidedText(m_texts.at(i), Qt::ElideRight, rects.at(i).width());
        p.drawText(rects.at(i), int(Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextSingleLine, text);
        p.restore();
    }
}
