#pragma once

#include <QFont>

// The attributes a run of text is drawn with: a font and the alignment of the
// paragraph it starts.
struct PDFTextStyle {
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute;

    friend bool operator==(const PDFTextStyle &a, const PDFTextStyle &b)
    {
        return a.font == b.font && a.alignment == b.alignment;
    }
};
