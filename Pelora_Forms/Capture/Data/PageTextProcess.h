#pragma once

#include "RecognizedPage.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

// Reads one page in a helper process of its own (PeloraTextReader), started
// with OMP_THREAD_LIMIT=1 so that its engine keeps to one core: the pages of
// a scan are read side by side, one process each. Blocks until the page is
// read: call it on a worker thread, never on the main thread.
class PageTextProcess {
public:
    // The longer side of the picture the engine gets: a photo is scaled
    // down to it (about 180 dpi for a letter page). Printed text reads as
    // well as from the full picture, in less time; 2,500 pixels read a
    // noisy phone photo worse (more of the noise is seen: 2.1 % character
    // errors against 0.7 %) and take a fifth longer.
    static constexpr int longestSide = 2000;
    // A page that takes longer than this is given up.
    static constexpr int timeoutMs = 120000;

    // The page's lines, or why it could not be read. cancelled, when it
    // turns true, stops the helper and gives up the page.
    static RecognizedPage read(const QImage &page, const std::atomic_bool *cancelled = nullptr);

    // The picture as the engine gets it: greyscale, scaled down to
    // longestSide, as a binary PGM.
    static QByteArray prepared(const QImage &page);
    // The helper program: beside the running program, else where it was built.
    static QString helperPath();
};
