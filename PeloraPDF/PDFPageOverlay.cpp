#include "PDFPageOverlay.h"

#include "PDFDocumentFile.h"
#include "PDFRendererContext.h"

#include <qpdf/QPDF.hh>

#include <QtMath>

#include <exception>

namespace {

int pageRotation(QPDFPageObjectHelper page)
{
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger())
        return 0;
    return int(((rotate.getIntValue() % 360) + 360) % 360);
}

QPDFObjectHandle::Rectangle cropBox(QPDFPageObjectHelper page)
{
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
    const QSizeF size(qAbs(box.urx - box.llx), qAbs(box.ury - box.lly));
    const int rotation = pageRotation(page);
    return rotation == 90 || rotation == 270 ? size.transposed() : size;
}

QPDFObjectHandle PDFPageOverlay::sheetFor(const QSizeF &size, QString *error)
{
    const auto key = std::make_pair(qRound64(size.width() * 1000), qRound64(size.height() * 1000));
    auto found = m_sheets.find(key);
    if (found != m_sheets.end())
        return found->second;

    PDFRendererContext context(size);
    context.beginPage();
    m_drawing(context.painter(), size);
    const QByteArray bytes = context.finish();
    if (bytes.isEmpty()) {
        *error = QStringLiteral("The drawing for the page could not be made.");
        return QPDFObjectHandle();
    }
    std::shared_ptr<PDFDocumentFile> sheetDocument =
        PDFDocumentFile::fromBytes(bytes, QStringLiteral("page drawing"), error);
    if (!sheetDocument)
        return QPDFObjectHandle();
    QPDFPageObjectHelper sheetPage = sheetDocument->pages().front();
    QPDFObjectHandle sheet = m_document.pdf().copyForeignObject(sheetPage.getFormXObjectForPage(false));
    m_document.keepAlive(sheetDocument);
    m_sheets.emplace(key, sheet);
    return sheet;
}

bool PDFPageOverlay::apply(QPDFPageObjectHelper page, QString *error)
{
    try {
        const QSizeF size = pageSize(page);
        QPDFObjectHandle sheet = sheetFor(size, error);
        if (!sheet.isInitialized())
            return false;

        QPDFObjectHandle pageObject = page.getObjectHandle();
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
        const std::string name = resources.getUniqueResourceName("/Fx", suffix);
        xobjects.replaceKey(name, sheet);

        const std::string placement = page.placeFormXObject(sheet, name, cropBox(page), true, false, false);
        // The page's own drawing state ends before the sheet is drawn.
        QPDF &pdf = m_document.pdf();
        page.addPageContents(pdf.newStream("q\n"), true);
        page.addPageContents(pdf.newStream("\nQ\n" + placement), false);
        return true;
    } catch (const std::exception &e) {
        *error = QStringLiteral("The page could not be changed: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
}
