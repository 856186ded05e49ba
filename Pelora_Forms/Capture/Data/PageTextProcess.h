#pragma once

#include "RecognizedPage.h"
#include "TextReaderProtocol.h"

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
    // The longer side of the picture the helper gets: a phone photo of 12
    // megapixels whole, a larger one scaled down to it. The helper reads
    // the page smaller first, and this large only when small print or a
    // faint photo is lost at that size.
    static constexpr int longestSide = 4096;
    // A helper that has not ended this many times its processor time after
    // it started is given up even so: the processor time is the helper's
    // own limit, and this much wall time allows for a machine busy enough
    // to give it a sixth of a core.
    static constexpr int wallTimePerCpuSecond = 6;

    // The page's lines, or why it could not be read. cancelled, when it
    // turns true, stops the helper and gives up the page; a page that takes
    // more than cpuSeconds of processor time is given up.
    static RecognizedPage read(const QImage &page, const std::atomic_bool *cancelled = nullptr,
                               int cpuSeconds = TextReaderProtocol::cpuSeconds);

    // The picture as the helper gets it: greyscale, scaled down to
    // longestSide, as a binary PGM.
    static QByteArray prepared(const QImage &page);
    // The helper program: beside the running program, else where it was built.
    static QString helperPath();
};
