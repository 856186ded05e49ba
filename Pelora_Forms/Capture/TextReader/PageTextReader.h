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
// A page is read once as one block, scaled to readingSide, which copes best
// with noisy photos; that reading decides the rest:
// - a reading of garbage is a page photographed sideways or upside down:
//   the engine's orientation detection (its data "osd.traineddata", loaded
//   on first need) says which way, and the page is read once turned. When
//   the detection is unsure (small print gives it no text to go by) and
//   that reading is garbage too, the page is read either way sideways, and
//   the reading the engine is surer of is kept.
//   A page wider than high is asked for its turn before it is read;
// - a page whose layout shows columns side by side is read block by block
//   as well, so that the columns come one after the other, unless that
//   finds clearly less text (noise taken for pictures);
// - a reading that stays unsure, finds nothing, or finds text too small for
//   the engine at that scale (a faint photo of small print) is read once
//   more from the larger picture, up to the size it came in, within a share
//   of the time; the better reading is kept.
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

    struct Orientation {
        int degrees = 0; // turned clockwise from upright: 0, 90, 180 or 270
        float confidence = 0;
    };
    // How far the page is turned, as the engine guesses it; no guess (0
    // degrees, confidence 0) when it finds no text to go by.
    Orientation orientationOf(const QImage &grey);
    // Whether the page's layout has blocks of text side by side.
    bool hasColumns(const QImage &grey);

    // The longer side of the picture the page is first read at (about 180
    // dpi for a letter page): printed text reads as well as from a larger
    // picture, in less time, and more of a noisy photo's noise is seen
    // larger (2,500 pixels: 2.1 % character errors against 0.7 %).
    static constexpr int readingSide = 2000;
    // Characters the orientation detection looks at: with the engine's
    // twenty, sideways phone photos scored 0.2 to 2.6 and one was taken for
    // the other way round; with fifty, 1.4 to 6. On a photo of 1,300 pixels
    // or less it finds none.
    static constexpr int orientationCharacters = 50;
    // A guessed turn is taken as sure from this confidence on; below it the
    // reading of the page turned has to show it.
    static constexpr float minimumOrientationConfidence = 3.0F;
    // Read by blocks, a page keeps that reading unless it holds less than
    // this share of the confident text that the one-block reading found.
    static constexpr double blockReadingShare = 0.85;
    // A reading whose words average less confidence than this is taken for
    // a turned page: upright pages, clean or photographed, average 73 to 97;
    // pages read sideways or upside down 20 to 35.
    static constexpr float turnedPageConfidence = 60.0F;
    // Words this few pixels high or less (the median of a reading) are at
    // the engine's limit: lines of them are dropped as specks. A phone photo
    // of 11 pt print measures about 21 at readingSide, of 6 pt print 9.
    static constexpr int smallTextHeight = 14;
    // The larger reading may take this many times what the first took,
    // scaled by its share of pixels more (at least a second's worth); a
    // noisy photo read at full size can take forty times as long, to read
    // its noise.
    static constexpr double largerReadingTimeFactor = 2.0;

private:
    struct Reading {
        QStringList lines;
        // Characters in words the engine is fairly sure of.
        int confidentCharacters = 0;
        int words = 0;
        float meanConfidence = 0;
        // The median height of the words, in the picture's pixels.
        int wordHeight = 0;
        int pageSegmentation = 0;
        // Stopped at its time limit: not a whole reading.
        bool cutShort = false;
    };
    // cpuSeconds: the most processor time the reading may take; 0, no limit.
    Reading readAs(const QImage &grey, int pageSegmentation, double cpuSeconds = 0);
    // Read by blocks too when the page has columns; keeps the better.
    Reading withColumns(const QImage &grey, Reading oneBlock);

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::unique_ptr<tesseract::TessBaseAPI> m_orientation;
    bool m_ready = false;
    bool m_orientationTried = false;
};
