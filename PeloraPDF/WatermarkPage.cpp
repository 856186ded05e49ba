#include "WatermarkPage.h"

#include "PDFTypefaces.h"

#include <QFontMetricsF>
#include <QPainter>

QFont WatermarkPage::font()
{
    return PDFTypefaces::bold(48);
}

QColor WatermarkPage::color()
{
    QColor c(170, 170, 170);
    c.setAlphaF(0.3f);
    return c;
}

void WatermarkPage::draw(QPainter &painter, const QSizeF &pageSize, const QString &text)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.rotate(45);
    painter.setFont(font());
    painter.setPen(color());
    const QFontMetricsF metrics(painter.font());
    const QRectF box(pageSize.width() * 0.5, 40, metrics.horizontalAdvance(text), metrics.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
    painter.restore();
}
