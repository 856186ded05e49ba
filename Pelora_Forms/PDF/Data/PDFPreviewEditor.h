#pragma once

#include "PDFMark.h"
#include "PDFResult.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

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

    // The stamp over the last page of the form table: the page before the
    // image pages the document's Author counts; the last page when Author
    // names no count of image pages that the document can hold.
    static PDFResult stampLastFormPage(const QString &path, const QString &password, const QImage &stamp);

    // Index of the last form page of a document of pageCount pages whose
    // Author reads author; -1 for a document without pages.
    static int lastFormPageIndex(int pageCount, const std::optional<QString> &author);
    // The count of image pages Author names: a decimal integer with an
    // optional sign; none for anything else.
    static std::optional<int> imagePageCount(const std::optional<QString> &author);
    // Where the stamp goes on a page of that size (points, origin top left).
    static QRectF stampRect(const QSizeF &pageSize);
};
