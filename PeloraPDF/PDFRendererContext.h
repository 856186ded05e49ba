#pragma once

#include "PDFTypedText.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>

#include <memory>

// The standard document-information entries a rendered PDF carries.
struct PDFDocumentInfo {
    QString creator;
    QString author;
    QString title;
};

// Draws PDF pages into memory: QPdfWriter at 72 dpi, so one painter unit is
// one point and the origin is the page's top left. Author is not something
// Qt writes; whoever turns the bytes into a file sets it.
class PDFRendererContext {
public:
    explicit PDFRendererContext(const QSizeF &pageSize, const PDFDocumentInfo &info = PDFDocumentInfo());
    ~PDFRendererContext();
    PDFRendererContext(const PDFRendererContext &) = delete;
    PDFRendererContext &operator=(const PDFRendererContext &) = delete;

    // Begins the next page (the first on the first call).
    void beginPage();
    // Begins the next page with another size.
    void beginPage(const QSizeF &pageSize);
    int pageCount() const { return m_pageCount; }
    QSizeF pageSize() const { return m_pageSize; }
    const PDFDocumentInfo &info() const { return m_info; }

    // Valid after the first beginPage().
    QPainter &painter() { return m_painter; }
    // Draws a line of text on the current page, noting what its text layer
    // needs (see PDFTypedText).
    void drawLine(const QTextLine &line, const QString &text, const QPointF &position)
    {
        m_typedText.drawLine(m_painter, m_pageCount - 1, line, text, position);
    }
    const PDFTypedText &typedText() const { return m_typedText; }

    // Ends drawing and returns the document; empty when no page was begun or
    // drawing failed.
    QByteArray finish();

private:
    QSizeF m_pageSize;
    PDFDocumentInfo m_info;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    PDFTypedText m_typedText;
    int m_pageCount = 0;
    bool m_failed = false;
    bool m_finished = false;
};
