#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class PDFDocumentFile;
class QPainter;

// Lays a drawing over existing pages without touching what is on them: the
// drawing is made on a transparent sheet the size of the page (origin top
// left, points) and placed over the page as a form XObject, as qpdf's overlay
// does. The page keeps its text, annotations and size. Pages of one size
// share one sheet.
class PDFPageOverlay {
public:
    using Drawing = std::function<void(QPainter &painter, const QSizeF &pageSize)>;

    PDFPageOverlay(PDFDocumentFile &document, Drawing drawing);

    // The size the drawing is made for: the page's crop box as the page is shown.
    static QSizeF pageSize(QPDFPageObjectHelper page);

    bool apply(QPDFPageObjectHelper page, QString *error);
    // All sheets are drawn in one document: one font embedding for all sizes.
    bool apply(const std::vector<QPDFPageObjectHelper> &pages, QString *error);

private:
    using SizeKey = std::pair<qint64, qint64>;
    static SizeKey keyFor(const QSizeF &size);
    bool makeSheets(const std::vector<QSizeF> &sizes, QString *error);
    void place(QPDFPageObjectHelper page, QPDFObjectHandle sheet);

    PDFDocumentFile &m_document;
    Drawing m_drawing;
    std::map<SizeKey, QPDFObjectHandle> m_sheets;
};
