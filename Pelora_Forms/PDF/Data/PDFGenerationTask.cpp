/*
 * Runs one job on the global thread pool; the returned future gets that job's single result, then
 * finishes.
 */
#include "PDFGenerationTask.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

QFuture<PDFResult> PDFGenerationTask::start(Job job, PDFGenerationInputs inputs)
{
    // Shared so the pooled lambda keeps the promise alive after start returns.
    auto promise = std::make_shared<QPromise<PDFResult>>();
    QFuture<PDFResult> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, job, inputs = std::move(inputs)] {
        promise->addResult(job(inputs));
        promise->finish();
    });
    return future;
}
