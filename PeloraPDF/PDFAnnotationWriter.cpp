/*
 * Writes marks into an open qpdf document as annotation dictionaries, each with its own appearance
 * Form XObject. addMarks runs a Writer inside a try block. Writer::run checks every mark's page
 * before changing anything, then draws all text boxes into one helper PDF whose pages become the
 * FreeText appearances. After that it builds an Ink, Highlight or FreeText dictionary for each
 * mark and appends it to its page's /Annots. Mark coordinates are in shown-page space and pass
 * through shownToPageSpace before they are written.
 */
#include "PDFAnnotationWriter.h"

#include "PDFDocumentFile.h"
#include "PDFMarkPainter.h"
#include "PDFRendererContext.h"
#include "PDFTextLayer.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QDateTime>
#include <QPainterPath>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace {

// Brings /Rotate into 0..359, so -90 gives (-90 + 360) % 360 = 270 and 450 gives 90; a missing or
// non-integer value counts as 0.
int pageRotation(QPDFPageObjectHelper page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger())
        return 0;
    return int(((rotate.getIntValue() % 360) + 360) % 360);
}

// Uses the crop box if it is a rectangle, else the media box, else a 612 by 792 box. Corners are
// sorted, so a box written with swapped corners still gives a positive width and height.
QRectF shownBox(QPDFPageObjectHelper page)
{
    QPDFObjectHandle box = page.getCropBox(false, false);
    if (!box.isRectangle())
        box = page.getMediaBox(false);
    if (!box.isRectangle())
        return QRectF(0, 0, 612, 792);
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return QRectF(QPointF(std::min(r.llx, r.urx), std::min(r.lly, r.ury)),
                  QPointF(std::max(r.llx, r.urx), std::max(r.lly, r.ury)));
}

// A number as content streams and arrays want it: plain decimals, no exponent.
std::string number(qreal value)
{
    // Three fixed decimals with trailing zeros trimmed: 1.500 gives "1.5" and 2.000 gives "2".
    // -0.0004 becomes "-0.000", trims to "-0" and is then written as "0".
    QString text = QString::number(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.toStdString();
}

// Hands the already formatted text to newReal, so arrays carry the same trimmed decimals as
// content streams.
QPDFObjectHandle real(qreal value)
{
    return QPDFObjectHandle::newReal(number(value));
}

// The order is left, top, right, bottom. For a normalized page-space rectangle, top is the smaller
// y, so this writes llx lly urx ury.
QPDFObjectHandle rectArray(const QRectF &r)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(real(r.left()));
    array.appendItem(real(r.top()));
    array.appendItem(real(r.right()));
    array.appendItem(real(r.bottom()));
    return array;
}

// Red, green and blue in 0..1 for /C; alpha is not written.
QPDFObjectHandle colorArray(const QColor &color)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(real(color.redF()));
    array.appendItem(real(color.greenF()));
    array.appendItem(real(color.blueF()));
    return array;
}

// The same three components, space separated; the caller appends RG or rg.
std::string colorOperands(const QColor &color)
{
    return number(color.redF()) + " " + number(color.greenF()) + " " + number(color.blueF());
}

// The PDF date form: D:, fourteen digits from year to second in UTC, and Z.
std::string pdfDate(const QDateTime &when)
{
    return "D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z";
}

// The path as content-stream operators (the path must already be in page space).
std::string pathOperators(const QPainterPath &path)
{
    std::string out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out += number(e.x) + " " + number(e.y) + " m\n";
        } else if (e.isLineTo()) {
            out += number(e.x) + " " + number(e.y) + " l\n";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // A curveTo element holds the first control point, and the next two elements hold the
            // second control point and the end point. The loop therefore reads three elements and
            // skips ahead by two. A curve whose two trailing elements are absent is skipped.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out += number(e.x) + " " + number(e.y) + " " + number(c2.x) + " " + number(c2.y) + " " + number(end.x) +
                   " " + number(end.y) + " c\n";
            i += 2;
        }
    }
    return out;
}

// The four corners of a highlighted line, top left, top right, bottom right,
// bottom left as shown.
QPolygonF corners(const QPolygonF &quad)
{
    // The first four points are taken as given. A polygon with fewer points falls back to its
    // bounding box's corners in the same order, and an empty one gives four points at the origin.
    if (quad.size() >= 4)
        return QPolygonF({quad[0], quad[1], quad[2], quad[3]});
    const QRectF box = quad.boundingRect();
    return QPolygonF({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
}

// Holds the document, its QPDF, one timestamp shared by every annotation of the run, and the
// copied text-box appearances in text-mark order.
class Writer {
public:
    // The time is read once, so all annotations added by one call carry equal /M and /CreationDate
    // values.
    Writer(PDFDocumentFile &document)
        : m_document(document), m_pdf(document.pdf()), m_now(QDateTime::currentDateTimeUtc())
    {
    }

    // Pages are checked before anything is drawn or attached, so a bad page index returns false
    // before the document is touched.
    bool run(const QList<PDFMark> &marks, QString *error)
    {
        const std::vector<QPDFPageObjectHelper> pages = m_document.pages();
        for (const PDFMark &mark : marks) {
            // mark.page is zero-based and the message is one-based: mark.page 4 on a four-page PDF
            // reports "no page 5".
            if (mark.page < 0 || size_t(mark.page) >= pages.size()) {
                *error = QStringLiteral("The PDF has no page %1 for a mark.").arg(mark.page + 1);
                return false;
            }
        }
        if (!makeTextSheets(marks, error))
            return false;
        // Sheets were made in the order the text marks appear, so a counter over the text marks
        // picks each mark's sheet.
        int textIndex = 0;
        for (const PDFMark &mark : marks) {
            QPDFPageObjectHelper page = pages[size_t(mark.page)];
            // Computed per mark, since pages can differ in rotation and in their boxes.
            const QTransform toPage = PDFAnnotationWriter::shownToPageSpace(page);
            QPDFObjectHandle made;
            switch (mark.kind) {
            case PDFMark::Kind::ink:
                made = ink(mark, toPage);
                break;
            case PDFMark::Kind::highlight:
                made = highlight(mark, toPage);
                break;
            case PDFMark::Kind::text:
                made = freeText(mark, toPage, m_textSheets.at(size_t(textIndex++)));
                break;
            }
            // An ink mark without points or a highlight without quads makes no annotation and is
            // skipped rather than treated as an error.
            if (!made.isInitialized())
                continue;
            attach(page, made);
        }
        return true;
    }

private:
    // The entries every mark's annotation has.
    QPDFObjectHandle annotation(const char *subtype, const QRectF &rect, const QColor &color,
                                QPDFObjectHandle appearance)
    {
        // Shared entries only; each caller adds its subtype's own keys to the returned dictionary.
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName(subtype));
        dict.replaceKey("/Rect", rectArray(rect));
        dict.replaceKey("/C", colorArray(color));
        dict.replaceKey("/F", QPDFObjectHandle::newInteger(4)); // printed too
        // /NM gets a fresh UUID, so two identical marks still yield distinguishable annotations.
        dict.replaceKey("/NM", QPDFObjectHandle::newUnicodeString(
                                   QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()));
        dict.replaceKey("/M", QPDFObjectHandle::newString(pdfDate(m_now)));
        dict.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfDate(m_now)));
        // /AP /N is the normal appearance that viewers draw in place of building one from the
        // entries.
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        ap.replaceKey("/N", appearance);
        dict.replaceKey("/AP", ap);
        return dict;
    }

    // The /BBox is the annotation's own page-space rectangle, so content written in page
    // coordinates falls inside it and needs no /Matrix. A null resources handle becomes an empty
    // dictionary.
    QPDFObjectHandle formStream(const std::string &content, const QRectF &bbox, QPDFObjectHandle resources)
    {
        QPDFObjectHandle stream = m_pdf.newStream(content);
        QPDFObjectHandle dict = stream.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dict.replaceKey("/BBox", rectArray(bbox));
        dict.replaceKey("/Resources", resources.isNull() ? QPDFObjectHandle::newDictionary() : resources);
        return stream;
    }

    QPDFObjectHandle ink(const PDFMark &mark, const QTransform &toPage)
    {
        if (mark.points.isEmpty())
            return QPDFObjectHandle();
        const QPainterPath path = toPage.map(mark.inkPath());
        // Half the line width plus one point of slack on each side keeps round caps inside /Rect;
        // a width of 4 widens the box by 3 each way.
        const qreal half = mark.width / 2 + 1;
        const QRectF rect = path.boundingRect().adjusted(-half, -half, half, half);
        // Stroke colour (RG), line width (w), round caps and joins (1 J, 1 j), the path and the
        // stroke (S). All of it sits inside q/Q, so the graphics state does not leak.
        const std::string content = "q\n" + colorOperands(mark.color) + " RG\n" + number(mark.width) +
                                    " w\n1 J\n1 j\n" + pathOperators(path) + "S\nQ\n";
        QPDFObjectHandle dict =
            annotation("/Ink", rect, mark.color, formStream(content, rect, QPDFObjectHandle::newDictionary()));
        // /InkList repeats the raw points in page space as one stroke of flat x, y pairs.
        QPDFObjectHandle stroke = QPDFObjectHandle::newArray();
        for (const QPointF &point : mark.points) {
            const QPointF p = toPage.map(point);
            stroke.appendItem(real(p.x()));
            stroke.appendItem(real(p.y()));
        }
        QPDFObjectHandle inkList = QPDFObjectHandle::newArray();
        inkList.appendItem(stroke);
        dict.replaceKey("/InkList", inkList);
        // /BS with style /S gives a solid border of the mark's width.
        QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
        border.replaceKey("/Type", QPDFObjectHandle::newName("/Border"));
        border.replaceKey("/W", real(mark.width));
        border.replaceKey("/S", QPDFObjectHandle::newName("/S"));
        dict.replaceKey("/BS", border);
        return dict;
    }

    QPDFObjectHandle highlight(const PDFMark &mark, const QTransform &toPage)
    {
        if (mark.quads.isEmpty())
            return QPDFObjectHandle();
        // A null rectangle united with a quad's box returns that box, so after the loop rect
        // bounds all quads.
        QRectF rect;
        // /GS0 selects the Multiply blend state defined below, so the fill darkens what lies under
        // it instead of covering it.
        std::string content = "q\n/GS0 gs\n" + colorOperands(mark.color) + " rg\n";
        QPDFObjectHandle quadPoints = QPDFObjectHandle::newArray();
        for (const QPolygonF &quad : mark.quads) {
            const QPolygonF c = toPage.map(corners(quad));
            rect = rect.united(c.boundingRect());
            // Each quad becomes a closed four-corner subpath in shown order, and all subpaths
            // share the single f fill at the end.
            content += number(c[0].x()) + " " + number(c[0].y()) + " m\n";
            for (int i = 1; i < 4; ++i)
                content += number(c[i].x()) + " " + number(c[i].y()) + " l\n";
            content += "h\n";
            // Readers expect top left, top right, bottom left, bottom right.
            for (const int i : {0, 1, 3, 2}) {
                quadPoints.appendItem(real(c[i].x()));
                quadPoints.appendItem(real(c[i].y()));
            }
        }
        content += "f\nQ\n";
        // The resource entry that the gs operator at the start of the content refers to by name.
        QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
        state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
        state.replaceKey("/BM", QPDFObjectHandle::newName("/Multiply"));
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey("/GS0", state);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/ExtGState", states);
        QPDFObjectHandle dict = annotation("/Highlight", rect, mark.color, formStream(content, rect, resources));
        // Eight numbers per quad, all in page space.
        dict.replaceKey("/QuadPoints", quadPoints);
        return dict;
    }

    QPDFObjectHandle freeText(const PDFMark &mark, const QTransform &toPage, QPDFObjectHandle sheet)
    {
        // The sheet was drawn in the box's own orientation; its matrix turns it
        // the way the page space lies under the page as shown.
        const QPDFObjectHandle::Rectangle bbox = sheet.getDict().getKey("/BBox").getArrayAsRectangle();
        // The box keeps the mark's top-left corner and takes its size from the sheet's /BBox, the
        // size its page was drawn at.
        const QRectF box(mark.rect.topLeft(), QSizeF(bbox.urx - bbox.llx, bbox.ury - bbox.lly));
        // mapRect gives the axis-aligned page-space box whatever the page's rotation.
        const QRectF rect = toPage.mapRect(box);
        // These are toPage's linear part with its y column negated, since the sheet's own y
        // already runs upward, and the translation is zero. On an unrotated page m22 is -1, and
        // the matrix comes out as [1 0 0 1 0 0], because number() writes -0 as 0.
        QPDFObjectHandle matrix = QPDFObjectHandle::newArray();
        for (const qreal v : {toPage.m11(), toPage.m12(), -toPage.m21(), -toPage.m22(), 0.0, 0.0})
            matrix.appendItem(real(v));
        sheet.getDict().replaceKey("/Matrix", matrix);
        QPDFObjectHandle dict = annotation("/FreeText", rect, mark.color, sheet);
        // Keeps the typed text available to viewers that read annotation contents.
        dict.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(mark.text.toStdString()));
        // The default appearance for viewers that regenerate the box: the /Helv font at the mark's
        // size, in the mark's colour as fill.
        dict.replaceKey("/DA", QPDFObjectHandle::newString("/Helv " + number(mark.fontSize) + " Tf " +
                                                           colorOperands(mark.color) + " rg"));
        // A [0 0 0] border draws no frame around the box.
        QPDFObjectHandle border = QPDFObjectHandle::newArray();
        for (int i = 0; i < 3; ++i)
            border.appendItem(QPDFObjectHandle::newInteger(0));
        dict.replaceKey("/Border", border);
        // No fill behind the text.
        dict.removeKey("/C");
        return dict;
    }

    // All text boxes are drawn into one PDF, a page each, so their glyphs are
    // embedded once; each page becomes the appearance of its box.
    bool makeTextSheets(const QList<PDFMark> &marks, QString *error)
    {
        // Pointers into marks stay valid for this call, and their order matches run's textIndex.
        QList<const PDFMark *> texts;
        for (const PDFMark &mark : marks) {
            if (mark.kind == PDFMark::Kind::text)
                texts.append(&mark);
        }
        if (texts.isEmpty())
            return true;
        // The context is given the first box's size; each beginPage then opens one page at its
        // box's size, so page i holds text mark i.
        PDFRendererContext context(texts.first()->rect.size());
        for (const PDFMark *mark : texts) {
            context.beginPage(mark->rect.size());
            PDFMarkPainter::paintText(context, *mark);
        }
        // Empty output from finish means the drawing failed.
        const QByteArray bytes = context.finish();
        if (bytes.isEmpty()) {
            *error = QStringLiteral("The text boxes could not be drawn.");
            return false;
        }
        std::shared_ptr<PDFDocumentFile> sheets =
            PDFDocumentFile::fromBytes(bytes, QStringLiteral("text boxes"), error);
        if (!sheets)
            return false;
        // Their drawn text reads as typed, as the form's pages do; their
        // glyphs stay as Qt showed them (joined into runs, QtPdf read a
        // pointed Hebrew line of a box backwards and lost a space).
        PDFTextLayer::restoreTypedText(sheets->pdf(), context.typedText(), false);
        // Exactly one page per text mark is required; any other count would pair boxes with the
        // wrong sheets.
        std::vector<QPDFPageObjectHelper> sheetPages = sheets->pages();
        if (sheetPages.size() != size_t(texts.size())) {
            *error = QStringLiteral("The text boxes could not be drawn.");
            return false;
        }
        for (QPDFPageObjectHelper &sheetPage : sheetPages)
            m_textSheets.push_back(m_pdf.copyForeignObject(sheetPage.getFormXObjectForPage(false)));
        // qpdf reads a copied foreign stream's data from its source QPDF, so the sheets' document
        // must live as long as this one.
        m_document.keepAlive(sheets);
        return true;
    }

    // Makes the dictionary indirect and gives it /P back to its page. It is then appended to
    // /Annots, after the page's existing annotations. A missing or non-array /Annots is replaced
    // by a new array.
    void attach(QPDFPageObjectHelper page, QPDFObjectHandle annotationDict)
    {
        QPDFObjectHandle pageObject = page.getObjectHandle();
        QPDFObjectHandle indirect = m_pdf.makeIndirectObject(annotationDict);
        indirect.replaceKey("/P", pageObject);
        QPDFObjectHandle annots = pageObject.getKey("/Annots");
        if (!annots.isArray()) {
            annots = QPDFObjectHandle::newArray();
            pageObject.replaceKey("/Annots", annots);
        }
        annots.appendItem(indirect);
    }

    PDFDocumentFile &m_document;
    QPDF &m_pdf;
    QDateTime m_now;
    std::vector<QPDFObjectHandle> m_textSheets;
};

} // namespace

QTransform PDFAnnotationWriter::shownToPageSpace(QPDFPageObjectHelper page)
{
    const QRectF box = shownBox(page);
    const qreal llx = box.left(), lly = box.top(), urx = box.right(), ury = box.bottom();
    // QTransform(m11, m12, m21, m22, dx, dy): x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
    switch (pageRotation(page)) {
    // Shown (x, y) maps to (llx + y, lly + x): shown x runs up the page, and the shown top-left is
    // the page's lower-left corner.
    case 90:
        return QTransform(0, 1, 1, 0, llx, lly);
    // Shown (x, y) maps to (urx - x, lly + y), so the shown top-left is the page's lower-right
    // corner.
    case 180:
        return QTransform(-1, 0, 0, 1, urx, lly);
    // Shown (x, y) maps to (urx - y, ury - x), so the shown top-left is the page's upper-right
    // corner.
    case 270:
        return QTransform(0, -1, -1, 0, urx, ury);
    // Rotation 0, and any other value such as 45, gets the plain flip (llx + x, ury - y); on a 0,
    // 0, 612, 792 box, shown (0, 0) becomes (0, 792).
    default:
        return QTransform(1, 0, 0, -1, llx, ury);
    }
}

// Exceptions thrown inside the Writer, such as qpdf errors, end the call with false and the
// exception's message in error.
bool PDFAnnotationWriter::addMarks(PDFDocumentFile &document, const QList<PDFMark> &marks, QString *error)
{
    try {
        return Writer(document).run(marks, error);
    } catch (const std::exception &e) {
        *error = QStringLiteral("The marks could not be added: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
}
