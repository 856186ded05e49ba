/*
 * Builds a PDF in memory. The constructor points a 72 dpi QPdfWriter at a buffer. beginPage starts
 * the painter on the first call and adds a page on each later call. finish ends painting once and
 * returns the bytes. Any failure is remembered in m_failed, and finish then returns empty bytes.
 */
#include "PDFRendererContext.h"

#include "PDFTypefaces.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace {

QPageSize pointPageSize(const QSizeF &size)
{
    // ExactMatch keeps the given size instead of snapping it to a nearby standard paper size.
    return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

} // namespace

PDFRendererContext::PDFRendererContext(const QSizeF &pageSize, const PDFDocumentInfo &info)
    : m_pageSize(pageSize), m_info(info)
{
    PDFTypefaces::load();
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(72);
    m_writer->setPageLayout(
        QPageLayout(pointPageSize(pageSize), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    m_writer->setCreator(info.creator);
    m_writer->setTitle(info.title);
}

PDFRendererContext::~PDFRendererContext()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PDFRendererContext::beginPage()
{
    beginPage(m_pageSize);
}

void PDFRendererContext::beginPage(const QSizeF &pageSize)
{
    if (m_finished)
        return;
    // The layout is set before newPage so that it applies to the page being started.
    if (pageSize != m_pageSize) {
        m_pageSize = pageSize;
        m_writer->setPageLayout(
            QPageLayout(pointPageSize(pageSize), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    }
    // The first page comes from the painter's begin and later pages from newPage; either failure
    // marks the document as failed.
    if (m_pageCount == 0) {
        if (!m_painter.begin(m_writer.get()))
            m_failed = true;
    } else if (!m_writer->newPage()) {
        m_failed = true;
    }
    ++m_pageCount;
}

QByteArray PDFRendererContext::finish()
{
    // A second call returns empty bytes rather than the document again.
    if (m_finished)
        return QByteArray();
    m_finished = true;
    if (m_painter.isActive() && !m_painter.end())
        m_failed = true;
    if (m_pageCount == 0 || m_failed)
        return QByteArray();
    m_buffer.close();
    return m_buffer.data();
}
