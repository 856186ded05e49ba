#include "DesktopTextRecognizer.h"

#include "PageTextProcess.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {

// One scan in flight: each worker fills its page's slot; the last one to
// finish hands the whole to the main thread.
struct Scan {
    std::vector<RecognizedPage> pages;
    std::atomic_int remaining{0};
    QPointer<QObject> context;
    TextRecognizer::Completion completion;
};

void deliver(const std::shared_ptr<Scan> &scan)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [scan] {
            // Taken out, so that what it holds goes on the main thread.
            const TextRecognizer::Completion completion = std::move(scan->completion);
            scan->completion = nullptr;
            if (scan->context && completion)
                completion(QList<RecognizedPage>(scan->pages.begin(), scan->pages.end()));
        },
        Qt::QueuedConnection);
}

} // namespace

DesktopTextRecognizer::DesktopTextRecognizer()
{
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

DesktopTextRecognizer::~DesktopTextRecognizer()
{
    m_cancelled = true;
    m_pool.waitForDone();
}

void DesktopTextRecognizer::recognize(const QList<QImage> &pages, QObject *context, Completion completion)
{
    auto scan = std::make_shared<Scan>();
    scan->pages.resize(static_cast<size_t>(pages.size()));
    scan->remaining = static_cast<int>(pages.size());
    scan->context = context;
    scan->completion = std::move(completion);
    if (pages.isEmpty()) {
        deliver(scan);
        return;
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QImage page = pages.at(i);
        m_pool.start([this, scan, page, i] {
            scan->pages[static_cast<size_t>(i)] = PageTextProcess::read(page, &m_cancelled);
            if (scan->remaining.fetch_sub(1) == 1)
                deliver(scan);
        });
    }
}
