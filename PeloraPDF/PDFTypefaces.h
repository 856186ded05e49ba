#pragma once

#include <QFont>
#include <QString>

// The typefaces every PDF is drawn with. DejaVu Sans is loaded from its files
// rather than matched by name, so a PDF lays out the same on every machine.
// Sizes are pixel sizes: PDFs are drawn at 72 dpi, where a pixel is a point.
class PDFTypefaces {
public:
    // Loads the fonts once; later calls do nothing. Safe from any thread.
    static void load();
    // Where the DejaVu files are looked for (fonts-dejavu-core).
    static QString directory();

    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont regular(int pixelSize) { return font(pixelSize, QFont::Normal); }
    static QFont bold(int pixelSize) { return font(pixelSize, QFont::Bold); }
    static QString family();
};
