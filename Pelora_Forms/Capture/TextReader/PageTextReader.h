#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// One Tesseract engine in this process: reads the lines of text of a page.
// Used by the helper program only; the app reads pages through it.
//
// A page whose layout shows columns side by side is read block by block, so
// that the columns come one after the other; every other page, and a page
// where reading by blocks finds clearly less text (noise taken for
// pictures), is read as one block, which copes best with noisy photos. A
// page that reads as garbage (a photo taken sideways or upside down) is
// turned as the engine's orientation detection says (its data
// "osd.traineddata", loaded on first need) and read again; the reading the
// engine is surer of is kept.
class PageTextReader {
public:
    explicit PageTextReader(const QString &language);
    ~PageTextReader();
    PageTextReader(const PageTextReader &) = delete;
    PageTextReader &operator=(const PageTextReader &) = delete;

    // False when the language data could not be loaded.
    bool isReady() const { return m_ready; }
    // False when the orientation data cannot be loaded: pages are then read
    // as they come. Loads it on first call.
    bool detectsOrientation();

    // The page's lines, top to bottom, without blank ones.
    QStringList read(const QImage &page);

    // How far the page is turned clockwise from upright (0, 90, 180 or 270),
    // 0 when the engine is not sure.
    int turnedBy(const QImage &grey);
    // Whether the page's layout has blocks of text side by side.
    bool hasColumns(const QImage &grey);

    // A turn is believed only from this orientation confidence on: pages
    // of text, upright or turned, clean or photographed, score 7 to 12 on
    // the twenty characters tried; guesses on too little text about 1.
    static constexpr float minimumOrientationConfidence = 3.0F;
    // Read by blocks, a page keeps that reading unless it holds less than
    // this share of the confident text that the one-block reading found.
    static constexpr double blockReadingShare = 0.85;
    // A reading whose words average less confidence than this is taken for
    // a turned page: upright pages, clean or photographed, average 80 to 97;
    // pages read sideways or upside down 20 to 35.
    static constexpr float turnedPageConfidence = 60.0F;

private:
    struct Reading {
        QStringList lines;
        // Characters in words the engine is fairly sure of.
        int confidentCharacters = 0;
        int words = 0;
        float meanConfidence = 0;
    };
    Reading readAs(const QImage &grey, int pageSegmentation);
    // By blocks or as one block, as the page's layout asks.
    Reading readAsLaidOut(const QImage &grey);

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::unique_ptr<tesseract::TessBaseAPI> m_orientation;
    bool m_ready = false;
    bool m_orientationTried = false;
};
