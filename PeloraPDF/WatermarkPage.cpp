#include "WatermarkPage.h"

#include "PDFTypefaces.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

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
    // Outlines, not text: the page's text layer (what is searched, copied
    // and read aloud) keeps the form's text only.
    const QFont font = WatermarkPage::font();
    const QFontMetricsF metrics(font);
    QPainterPath outline;
    outline.addText(QPointF(pageSize.width() * 0.5, 40 + metrics.ascent()), font, text);
    painter.save();
    painter.rotate(45);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, color());
    painter.restore();
}
