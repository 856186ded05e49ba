#pragma once

#include "PDFGenerationInputs.h"
#include "PDFResult.h"

#include <QFuture>

// Runs one of the PDF jobs on a worker thread of the global pool. Only the
// inputs go there and only the outcome comes back; a QFutureWatcher owned
// by the screen delivers it on the main thread, and never once the screen
// is gone.
class PDFGenerationTask {
public:
    using Job = PDFResult (*)(const PDFGenerationInputs &);

    PDFGenerationTask() = delete;

    static QFuture<PDFResult> start(Job job, PDFGenerationInputs inputs);
};
