#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The typefaces every PDF is drawn with. DejaVu Sans is loaded from its files
// rather than matched by name, so a PDF lays out the same on every machine.
// Characters DejaVu lacks come from the fallbacks, in order: WenQuanYi Micro
// Hei (Chinese, Japanese, Korean; fonts-wqy-microhei) and Symbola (symbols
// and emoji; fonts-symbola). Both allow embedding, and each is embedded like
// DejaVu when a PDF uses it.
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
    // The fallback families that were found, in the order they are tried.
    static QStringList fallbackFamilies();
};
