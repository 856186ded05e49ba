/*
 * Lays a drawing over existing qpdf pages. apply measures each page as it is shown. makeSheets
 * renders one page for each size not yet drawn into a single in-memory PDF, imports each of those
 * pages into the target document as a form XObject, and caches it by size. place then adds the
 * sheet to the page's resources and wraps the page content so the sheet is drawn over the crop
 * box. m_sheets persists across calls, so a size drawn once is reused without drawing it again.
 */
#include "PDFPageOverlay.h"

#include "PDFDocumentFile.h"
#include "PDFRendererContext.h"

#include <qpdf/QPDF.hh>

#include <QtMath>

#include <algorithm>
#include <exception>

namespace {

int pageRotation(QPDFPageObjectHelper page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger())
        return 0;
    // The double modulo maps any value into 0..359, negatives included: -90 gives ((-90 % 360) +
    // 360) % 360 = 270. A missing or non-integer /Rotate counts as 0.
    return int(((rotate.getIntValue() % 360) + 360) % 360);
}

QPDFObjectHandle::Rectangle cropBox(QPDFPageObjectHelper page)
{
    // Uses the crop box, then the media box, and finally 612 by 792 points if neither is a
    // rectangle.
    QPDFObjectHandle box = page.getCropBox(false, false);
    if (!box.isRectangle())
        box = page.getMediaBox(false);
    if (!box.isRectangle())
        return QPDFObjectHandle::Rectangle(0, 0, 612, 792);
    return box.getArrayAsRectangle();
}

} // namespace

PDFPageOverlay::PDFPageOverlay(PDFDocumentFile &document, Drawing drawing)
    : m_document(document), m_drawing(std::move(drawing))
{
}

QSizeF PDFPageOverlay::pageSize(QPDFPageObjectHelper page)
{
    const QPDFObjectHandle::Rectangle box = cropBox(page);
    // qAbs accepts boxes whose corners are given in either order.
    const QSizeF size(qAbs(box.urx - box.llx), qAbs(box.ury - box.lly));
    const int rotation = pageRotation(page);
    // A page turned a quarter turn is shown with width and height swapped, and the drawing is made
    // for that shown shape.
    return rotation == 90 || rotation == 270 ? size.transposed() : size;
}

PDFPageOverlay::SizeKey PDFPageOverlay::keyFor(const QSizeF &size)
{
    // Keys are in thousandths of a point, so sizes that differ only by float noise share one
    // sheet: 612.0001 and 612.0 both give 612000.
    return std::make_pair(qRound64(size.width() * 1000), qRound64(size.height() * 1000));
}

bool PDFPageOverlay::makeSheets(const std::vector<QSizeF> &sizes, QString *error)
{
    std::vector<QSizeF> missing;
    for (const QSizeF &size : sizes) {
        // A size is skipped if it is already cached or already queued in this call, so each
        // distinct size is drawn only once.
        const bool known =
            m_sheets.count(keyFor(size)) ||
            std::any_of(missing.begin(), missing.end(), [&](const QSizeF &m) { return keyFor(m) == keyFor(size); });
        if (!known)
            missing.push_back(size);
    }
    if (missing.empty())
        return true;

    // All missing sizes become pages of one document. The first size only seeds the context,
    // because each beginPage sets its own size.
    PDFRendererContext context(missing.front());
    for (const QSizeF &size : missing) {
        context.beginPage(size);
        m_drawing(context.painter(), size);
    }
    const QByteArray bytes = context.finish();
    // finish returns nothing when no page was begun or when drawing failed.
    if (bytes.isEmpty()) {
        *error = QStringLiteral("The drawing for the page could not be made.");
        return false;
    }
    std::shared_ptr<PDFDocumentFile> sheets = PDFDocumentFile::fromBytes(bytes, QStringLiteral("page drawing"), error);
    if (!sheets)
        return false;
    const std::vector<QPDFPageObjectHelper> sheetPages = sheets->pages();
    // Sheets are matched to sizes by page order, so the counts must agree.
    if (sheetPages.size() != missing.size()) {
        *error = QStringLiteral("The drawing for the page could not be made.");
        return false;
    }
    for (size_t i = 0; i < missing.size(); ++i) {
        QPDFPageObjectHelper sheetPage = sheetPages[i];
        // copyForeignObject brings the rendered page's form XObject into the target document, so
        // the cached handles belong to that document.
        m_sheets.emplace(keyFor(missing[i]),
                         m_document.pdf().copyForeignObject(sheetPage.getFormXObjectForPage(false)));
    }
    // qpdf needs the source of copied foreign objects to stay alive until the target is written.
    m_document.keepAlive(sheets);
    return true;
}

void PDFPageOverlay::place(QPDFPageObjectHelper page, QPDFObjectHandle sheet)
{
    QPDFObjectHandle pageObject = page.getObjectHandle();
    // Passing true copies shared resources first, so adding a name here does not change another
    // page's resources.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        pageObject.replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    }
    int suffix = 0;
    // A fresh /Fx name keeps an XObject already on the page from being overwritten.
    const std::string name = resources.getUniqueResourceName("/Fx", suffix);
    xobjects.replaceKey(name, sheet);

    // Passing true undoes the page's own transformations, so the sheet lines up with the page as
    // shown, rotation included.
    const std::string placement = page.placeFormXObject(sheet, name, cropBox(page), true, false, false);
    // The page's own drawing state ends before the sheet is drawn.
    QPDF &pdf = m_document.pdf();
    // The old content is wrapped in q ... Q; without this, a transform or clip it leaves behind
    // would also apply to the sheet.
    page.addPageContents(pdf.newStream("q\n"), true);
    page.addPageContents(pdf.newStream("\nQ\n" + placement), false);
}

bool PDFPageOverlay::apply(QPDFPageObjectHelper page, QString *error)
{
    return apply(std::vector<QPDFPageObjectHelper>{page}, error);
}

bool PDFPageOverlay::apply(const std::vector<QPDFPageObjectHelper> &pages, QString *error)
{
    // qpdf reports problems by throwing; any exception here becomes the error text and a false
    // result.
    try {
        std::vector<QSizeF> sizes;
        sizes.reserve(pages.size());
        for (const QPDFPageObjectHelper &page : pages)
            sizes.push_back(pageSize(page));
        if (!makeSheets(sizes, error))
            return false;
        for (size_t i = 0; i < pages.size(); ++i)
            place(pages[i], m_sheets.at(keyFor(sizes[i])));
        return true;
    } catch (const std::exception &e) {
        *error = QStringLiteral("The page could not be changed: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
}
