#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The typefaces every PDF is drawn with. DejaVu Sans is loaded from its files
// rather than matched by name, so a PDF lays out the same on every machine.
// Characters DejaVu lacks come from the fallbacks, in order: WenQuanYi Micro
// Hei (Chinese, Japanese, Korean; fonts-wqy-microhei), Symbola (symbols and
// emoji; fonts-symbola), then one Noto Sans family per script of India and
// South-East Asia, Georgian, Armenian and Ethiopic (fonts-noto-core). All
// allow embedding; a PDF embeds the subset of each that its text uses.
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
    // Empty when text can be drawn; otherwise why not (no font could be
    // loaded: a platform without fonts), as a sentence for the user.
    static QString unavailableReason();
};
