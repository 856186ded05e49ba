#pragma once

#include "TextRecognizer.h"

#include <QThreadPool>

#include <atomic>

// Tesseract through helper processes (PageTextProcess): one process, and so
// one engine, per page, as many at once as the machine has cores. The main
// thread only hands the pages over and takes the results back.
class DesktopTextRecognizer : public TextRecognizer {
public:
    DesktopTextRecognizer();
    // Stops the helpers still reading and waits for their threads.
    ~DesktopTextRecognizer() override;

    void recognize(const QList<QImage> &pages, QObject *context, Completion completion) override;

private:
    QThreadPool m_pool;
    std::atomic_bool m_cancelled{false};
};
