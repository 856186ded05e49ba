#pragma once

#include "PDFMark.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <QList>
#include <QString>
#include <QTransform>

class PDFDocumentFile;

// Turns marks into PDF annotations of their pages: a pen stroke becomes /Ink,
// a highlight /Highlight, a text box /FreeText. Each carries its own
// appearance stream, so every viewer draws it the same, also those that
// never draw annotations from their entries alone; text boxes embed the
// glyphs they use.
class PDFAnnotationWriter {
public:
    // Adds the marks, in order, after the annotations each page has. False,
    // with error set, when a mark names no page of the document or its
    // drawing cannot be made; the document may then be half changed and is
    // not to be written.
    static bool addMarks(PDFDocumentFile &document, const QList<PDFMark> &marks, QString *error);

    // Maps the page as shown (points, origin top left, after /Rotate) onto
    // the page's own space (origin bottom left of the media, y upwards).
    static QTransform shownToPageSpace(QPDFPageObjectHelper page);
};
