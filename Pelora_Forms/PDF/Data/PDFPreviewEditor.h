#pragma once

#include "PDFMark.h"
#include "PDFResult.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The changes the PDF preview writes into the file it shows: the marks of a
// markup session and a stamp on the last form page. Each reads the whole
// file (with its password when it is locked), changes it in memory and
// writes it back through a private temporary file, proven whole and renamed
// over it: the file is either the whole new version or, on failure (a full
// disk, a link), byte for byte what it was. A locked file is written back
// locked with the same password.
class PDFPreviewEditor {
public:
    PDFPreviewEditor() = delete;

    // The marks as annotations of their pages. Nothing to write: nothing is done.
    static PDFResult saveMarks(const QString &path, const QString &password, const QList<PDFMark> &marks);

    // How a page of the document looks: page pageIndex drawn at pixels,
    // its annotations included; a null image when it cannot be drawn.
    using PageLook = std::function<QImage(int pageIndex, const QSize &pixels)>;

    // The stamp over the last page of the form table: the page before the
    // image pages the document's Author counts; the last page when Author
    // names no count of image pages that the document can hold. It goes
    // where look shows nothing drawn (see stampRect); with no such room the
    // file is left as it was and the reason given.
    static PDFResult stampLastFormPage(const QString &path, const QString &password, const QImage &stamp,
                                       const PageLook &look);

    // Index of the last form page of a document of pageCount pages whose
    // Author reads author; -1 for a document without pages.
    static int lastFormPageIndex(int pageCount, const std::optional<QString> &author);
    // The count of image pages Author names: a decimal integer with an
    // optional sign; none for anything else.
    static std::optional<int> imagePageCount(const std::optional<QString> &author);
    // Where the stamp goes on a page of pageSize points that looks like look
    // (drawn at any scale; points, origin top left): the form generator's
    // own stamp place when nothing is drawn there, else the free place
    // nearest to it, never over the signature's place. None when the page
    // has no free place of the stamp's size.
    static std::optional<QRectF> stampRect(const QImage &look, const QSizeF &pageSize);

    // A page's look as the stamp's search sees it: what is drawn (darker than
    // the watermark's light grey over paper, which lies over the whole page
    // anyway), counted in a table of sums so that any rectangle is looked at
    // in four reads.
    class DrawnPage {
    public:
        DrawnPage(const QImage &look, const QSizeF &pageSize);
        int width() const { return m_width; }
        int height() const { return m_height; }
        qreal scaleX() const { return m_scaleX; }
        qreal scaleY() const { return m_scaleY; }
        // Pixels drawn from the top left up to, not including, (x, y).
        int drawnBefore(int x, int y) const { return m_sums[size_t(y) * size_t(m_width + 1) + size_t(x)]; }
        // A row of that table: drawnBefore(x, y) is row(y)[x].
        const int *row(int y) const { return &m_sums[size_t(y) * size_t(m_width + 1)]; }
        // Whether a stamp at place (points) touches nothing drawn nor the
        // signature's place, with a little paper round it.
        bool isFree(const QRectF &place) const;
        static constexpr qreal clearance = 3;
        QRectF signature() const { return m_signature; }

    private:
        bool drawnIn(const QRectF &points) const;
        int m_width = 0;
        int m_height = 0;
        qreal m_scaleX = 1;
        qreal m_scaleY = 1;
        QRectF m_signature;
        std::vector<int> m_sums;
    };
};
