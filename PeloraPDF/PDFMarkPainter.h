#pragma once

#include "PDFMark.h"

#include <QFont>

class PDFRendererContext;
class QPainter;

// Draws marks with a painter set up in page points (origin at the page's top
// left, as shown): the screen draws a session's marks with it over the pages,
// and the PDF annotations of text boxes get their appearance from it, so a
// mark looks the same before and after it is saved.
class PDFMarkPainter {
public:
    static void paint(QPainter &painter, const PDFMark &mark);
    static void paintInk(QPainter &painter, const PDFMark &mark);
    static void paintHighlight(QPainter &painter, const PDFMark &mark);
    // The text inside the box, its top left corner at the box's.
    static void paintText(QPainter &painter, const PDFMark &mark);
    // The same on the context's current page, with a text layer that gives
    // back what was typed, as the form's pages have.
    static void paintText(PDFRendererContext &context, const PDFMark &mark);

    // The font of text boxes (the PDF typeface, sized in points).
    static QFont textFont(qreal fontSize);
    // The highlighter's colour as drawn: multiplied over the page.
    static QColor highlightColor() { return QColor(255, 221, 0); }
};
