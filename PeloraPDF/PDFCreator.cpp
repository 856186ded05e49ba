/*
 * Makes the form PDFs and edits them afterwards. The constructor draws the table pages through
 * PDFTableLayout, reopens the bytes with qpdf to restore copyable text and set info entries, and
 * writes the file. The file goes under the documents root or the given output folder, and finish
 * records each outcome in m_result. Later insert calls reopen that file by the same path, change
 * it and write it back. They rely on the file having been made and on m_currentPage holding the
 * table page count. prepareData and addText instead flow the rows as one text over pages.
 */
#include "PDFCreator.h"

#include "PDFDocumentFile.h"
#include "PDFFramesetter.h"
#include "PDFPageOverlay.h"
#include "PDFPictureFit.h"
#include "PDFRendererContext.h"
#include "PDFTableLayout.h"
#include "PDFTextLayer.h"
#include "PDFTypefaces.h"
#include "ProcessWideText.h"
#include "WatermarkPage.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <cmath>
#include <exception>
#include <limits>

namespace {

// A function-local static, so the one setting for the process is built on its first use.
ProcessWideText &documentsRootSetting()
{
    static ProcessWideText root;
    return root;
}

// The Creator of the form PDFs.
QString appName()
{
    return QStringLiteral("PeloraForms");
}

// The largest page a PDF reader has to accept (200 inches).
constexpr qreal largestPageSide = 14400;

// Rejects an empty name, one holding a slash, backslash or NUL, and exactly "." or "..". On
// rejection whyNot gets a message that names what was checked.
bool isSafeName(const QString &name, const QString &what, QString *whyNot)
{
    if (name.isEmpty()) {
        *whyNot = QStringLiteral("The %1 is empty.").arg(what);
        return false;
    }
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0))) {
        *whyNot = QStringLiteral("The %1 \"%2\" may not hold \"/\", \"\\\" or a NUL character.").arg(what, name);
        return false;
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        *whyNot = QStringLiteral("The %1 may not be \"%2\".").arg(what, name);
        return false;
    }
    return true;
}

// Author counts image pages: a decimal integer with an optional sign; any
// other text counts as none.
qint64 imagePageCount(const std::optional<QString> &author)
{
    // A sign and digits only, so " 3", "3.0" or "0x3" count as 0 and "+7" as 7. A value beyond
    // qint64 fails toLongLong and also gives 0.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!author || !decimal.match(*author).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = author->toLongLong(&ok, 10);
    return ok ? n : 0;
}

// The stamp and the signature go where the table puts them, apart.
QRectF stampRect(const QSizeF &page)
{
    return PDFTableLayout::stampRect(page);
}

QRectF signatureRect(const QSizeF &page)
{
    return PDFTableLayout::signatureRect(page);
}

QRectF logoRect(const QSizeF &page)
{
    // 75 by 75 points, 10 from the top, with its right edge 25 points in from the page's right
    // edge.
    return QRectF(page.width() - 100, 10, 75, 75);
}

QRectF companyNameRect(const QSizeF &)
{
    // A fixed box starting slightly left of and above the page origin, whatever the page size.
    return QRectF(-15, -10, 250, 120);
}

} // namespace

// Without an output folder the PDF goes under the documents root.
PDFCreator::PDFCreator(const QList<PDFModel> &model, const std::optional<QString> &title,
                       const std::optional<QString> &folderName, PDFFont pdfFont,
                       const std::optional<QImage> &companyLogo, const std::optional<QImage> &signature,
                       const std::optional<QImage> &stamp, const std::optional<QString> &companyName)
    : PDFCreator(model, title, folderName, pdfFont, companyLogo, signature, stamp, companyName, QString())
{
}

// An empty output folder stays empty, so filePath falls back to the documents root; any other
// folder is made absolute and cleaned first.
PDFCreator::PDFCreator(const QList<PDFModel> &model, const std::optional<QString> &title,
                       const std::optional<QString> &folderName, PDFFont pdfFont,
                       const std::optional<QImage> &companyLogo, const std::optional<QImage> &signature,
                       const std::optional<QImage> &stamp, const std::optional<QString> &companyName,
                       const QString &outputFolder)
    : m_outputFolder(outputFolder.isEmpty() ? QString() : QDir::cleanPath(QDir(outputFolder).absolutePath()))
{
    // A missing title or folder name leaves a creator without a file; its later edits report
    // nothing done instead of failing.
    if (!title || !folderName) {
        m_pdfTitle = QStringLiteral("Generated PDF");
        m_folderName = QStringLiteral("PDF");
        m_withoutFile = true;
        finish(PDFResult::nothingDone(QStringLiteral("The form has no name or no folder, so no PDF was made.")));
        return;
    }
    m_pdfFont = pdfFont;
    m_pdfTitle = *title;
    m_dataList = model;
    m_folderName = *folderName;

    QString whyNot;
    // The path is checked before drawing, so an unusable name fails without rendering anything.
    const QString path = filePath(&whyNot);
    if (path.isEmpty()) {
        finish(PDFResult::failure(whyNot));
        return;
    }

    int pages = 0;
    QString error;
    std::shared_ptr<PDFDocumentFile> document =
        renderTableDocument(model, companyLogo, signature, stamp, folderName, companyName, m_pdfFont, &pages, &error);
    if (!document) {
        finish(PDFResult::failure(error, path));
        return;
    }
    // Stamp, signature and picture calls find the last table page from this count.
    m_currentPage = pages;
    finish(writeBack(*document, path));
}

std::unique_ptr<PDFCreator>
PDFCreator::createIn(const QString &outputFolder, const QList<PDFModel> &model, const std::optional<QString> &title,
                     const std::optional<QString> &folderName, PDFFont pdfFont,
                     const std::optional<QImage> &companyLogo, const std::optional<QImage> &signature,
                     const std::optional<QImage> &stamp, const std::optional<QString> &companyName)
{
    // An empty folder gives null rather than a creator that would write under the documents root.
    if (outputFolder.isEmpty())
        return nullptr;
    return std::unique_ptr<PDFCreator>(
        new PDFCreator(model, title, folderName, pdfFont, companyLogo, signature, stamp, companyName, outputFolder));
}

PDFCreator::~PDFCreator() = default;

void PDFCreator::setDocumentsRoot(const QString &documentsRoot)
{
    // Stored absolute and cleaned, or empty, which filePath treats as an unknown root.
    documentsRootSetting().setValue(documentsRoot.isEmpty() ? QString()
                                                            : QDir::cleanPath(QDir(documentsRoot).absolutePath()));
    // Start-up runs on the main thread: the fonts are loaded there once.
    PDFTypefaces::load();
}

QString PDFCreator::documentsRoot()
{
    return documentsRootSetting().value();
}

QString PDFCreator::filePath(QString *whyNot) const
{
    // With an output folder the path is folder/title.pdf. Otherwise it is
    // root/PDF/folder/title.pdf, cleaned and required to stay under root/PDF: folder "a" and title
    // "b" under root /r give /r/PDF/a/b.pdf.
    QString reason;
    QString path;
    const QString root = documentsRoot();
    if (!m_outputFolder.isEmpty()) {
        if (isSafeName(m_pdfTitle, QStringLiteral("PDF name"), &reason))
            path = m_outputFolder + QLatin1Char('/') + m_pdfTitle + ".pdf";
    } else if (root.isEmpty()) {
        reason = QStringLiteral("The Documents folder is not known, so no PDF can be written.");
    } else if (isSafeName(m_folderName, QStringLiteral("folder name"), &reason) &&
               isSafeName(m_pdfTitle, QStringLiteral("PDF name"), &reason)) {
        const QString pdfRoot = QDir::cleanPath(root + QStringLiteral("/PDF"));
        const QString candidate =
            QDir::cleanPath(pdfRoot + QLatin1Char('/') + m_folderName + QLatin1Char('/') + m_pdfTitle + ".pdf");
        // A prefix test made after cleanPath, on top of the name checks, that the result lies
        // inside pdfRoot.
        if (candidate.startsWith(pdfRoot + QLatin1Char('/')))
            path = candidate;
        else
            reason = QStringLiteral("The PDF would land outside the PDF folder.");
    }
    // whyNot may be null. In every branch above, an empty path comes with a reason.
    if (whyNot)
        *whyNot = reason;
    return path;
}

qreal PDFCreator::pageWidth() const
{
    // The geometry getters fill their cached values on first read, with defaults of 612 by 792
    // points and a 10-point margin point.
    if (!m_pageWidth)
        m_pageWidth = 612;
    return *m_pageWidth;
}

qreal PDFCreator::pageHeight() const
{
    if (!m_pageHeight)
        m_pageHeight = 792;
    return *m_pageHeight;
}

QRectF PDFCreator::pageRect() const
{
    if (!m_pageRect)
        m_pageRect = QRectF(0, 0, pageWidth(), pageHeight());
    return *m_pageRect;
}

QPointF PDFCreator::marginPoint() const
{
    if (!m_marginPoint)
        m_marginPoint = QPointF(10, 10);
    return *m_marginPoint;
}

QSizeF PDFCreator::marginSize() const
{
    // Both sides together: 20 by 20 for the default margin point.
    if (!m_marginSize)
        m_marginSize = QSizeF(2 * marginPoint().x(), 2 * marginPoint().y());
    return *m_marginSize;
}

// Stores the image and overlays it on the last table page at once, rewriting the file; the outcome
// is kept only in m_result.
void PDFCreator::setSignImage(const std::optional<QImage> &image)
{
    m_signImage = image;
    insertSignature(image);
}

// Every outcome passes through here: it is stored in m_result and logged when it is a failure.
PDFResult PDFCreator::finish(const PDFResult &result)
{
    m_result = result;
    if (result.isFailed())
        qWarning("PDF: %s", qPrintable(result.reason()));
    return result;
}

// Returns the drawn table as bytes, using a default PDFFont; any failure is logged and yields an
// empty array.
QByteArray PDFCreator::renderTablePDF(const QList<PDFModel> &rows, const std::optional<QImage> &logo,
                                      const std::optional<QImage> &signature, const std::optional<QImage> &stamp,
                                      const std::optional<QString> &folderName,
                                      const std::optional<QString> &companyName, int *pageCount)
{
    QString error;
    std::shared_ptr<PDFDocumentFile> document =
        renderTableDocument(rows, logo, signature, stamp, folderName, companyName, PDFFont(), pageCount, &error);
    const QByteArray bytes = document ? document->toBytes(&error) : QByteArray();
    if (bytes.isEmpty())
        qWarning("PDF: %s", qPrintable(error));
    return bytes;
}

std::shared_ptr<PDFDocumentFile>
PDFCreator::renderTableDocument(const QList<PDFModel> &rows, const std::optional<QImage> &logo,
                                const std::optional<QImage> &signature, const std::optional<QImage> &stamp,
                                const std::optional<QString> &folderName, const std::optional<QString> &companyName,
                                PDFFont textSize, int *pageCount, QString *error)
{
    // A form's PDF without its text is no PDF of the form.
    const QString noFonts = PDFTypefaces::unavailableReason();
    if (!noFonts.isEmpty()) {
        *error = noFonts + QStringLiteral(" No PDF was made.");
        return nullptr;
    }
    // Title: the form's title, which the heading shows. Author holds what the
    // image pages count on (see insertImage); the text stands for none.
    const PDFDocumentInfo info{appName(), QStringLiteral("Your Name"), folderName.value_or(QString())};
    // Pages take PDFTableLayout's fixed size.
    PDFRendererContext context(QSizeF(PDFTableLayout::pageWidth, PDFTableLayout::pageHeight), info);
    PDFTableLayout layout(context, textSize);
    layout.drawTablePages(logo, companyName, folderName, rows, stamp, signature);
    const int pages = context.pageCount();
    const QByteArray drawn = context.finish();
    if (drawn.isEmpty()) {
        *error = QStringLiteral("The PDF could not be drawn.");
        return nullptr;
    }
    // Qt writes no Author; the document goes through libqpdf for it.
    std::shared_ptr<PDFDocumentFile> document = PDFDocumentFile::fromBytes(drawn, QStringLiteral("table"), error);
    if (!document)
        return nullptr;
    try {
        // Exceptions here come from rewriting the content with qpdf; they become the error, and no
        // document is returned.
        PDFTextLayer::restoreTypedText(document->pdf(), context.typedText());
    } catch (const std::exception &e) {
        *error = QStringLiteral("The PDF's text could not be made copyable: %1").arg(QString::fromUtf8(e.what()));
        return nullptr;
    }
    // Author starts as a non-number, which imagePageCount reads as 0, so the first added picture
    // page sets it to "1".
    document->setInfoText("/Author", info.author, true);
    document->setInfoText("/Creator", info.creator, true);
    document->setInfoText("/Title", info.title, true);
    // pageCount may be null.
    if (pageCount)
        *pageCount = pages;
    return document;
}

// Every edit starts here. A creator without a file reports nothing done, an unusable path fails
// with its reason, and a file that cannot be opened fails naming the path.
std::shared_ptr<PDFDocumentFile> PDFCreator::openFile(QString *path, PDFResult *failure)
{
    if (m_withoutFile) {
        *failure = PDFResult::nothingDone(QStringLiteral("No PDF was made for this form, so there is none to change."));
        return nullptr;
    }
    QString reason;
    *path = filePath(&reason);
    if (path->isEmpty()) {
        *failure = PDFResult::failure(reason);
        return nullptr;
    }
    std::shared_ptr<PDFDocumentFile> document = PDFDocumentFile::open(*path, &reason);
    if (!document)
        *failure = PDFResult::failure(reason, *path);
    return document;
}

PDFResult PDFCreator::writeBack(PDFDocumentFile &document, const QString &path)
{
    // Nothing reaches the file through a link below the Documents folder
    // (or the creator's own folder); the PDF folders are made as needed.
    PDFDocumentFile::WriteOptions options;
    options.confinedTo = m_outputFolder.isEmpty() ? documentsRoot() : m_outputFolder;
    options.makesFolders = true;
    QString error;
    if (!document.writeTo(path, options, &error))
        return PDFResult::failure(error, path);
    return PDFResult::wrote(path);
}

// Shared by the stamp, signature, logo and company-name calls. The checks run in a fixed order:
// file, table pages, page index, picture. rect picks the picture's box from the page size.
PDFResult PDFCreator::overlayPage(const std::optional<QImage> &image, int pageIndex, bool needsTablePages,
                                  QRectF (*rect)(const QSizeF &pageSize))
{
    QString path;
    PDFResult failure;
    std::shared_ptr<PDFDocumentFile> document = openFile(&path, &failure);
    if (!document)
        return finish(failure);
    // needsTablePages marks the calls that target the last table page, which exists only when
    // m_currentPage is positive.
    if (needsTablePages && m_currentPage <= 0)
        return finish(PDFResult::failure(QStringLiteral("The PDF has no table pages to draw on."), path));
    const std::vector<QPDFPageObjectHelper> pages = document->pages();
    if (pageIndex < 0 || size_t(pageIndex) >= pages.size())
        return finish(PDFResult::failure(QStringLiteral("The PDF has no page %1.").arg(pageIndex + 1), path));
    if (!image || image->isNull())
        return finish(PDFResult::nothingDone(QStringLiteral("No picture was given."), path));

    // The lambda takes the picture by reference; it is used only by the local overlay, which ends
    // with this function.
    const QImage picture = *image;
    PDFPageOverlay overlay(*document, [&picture, rect](QPainter &painter, const QSizeF &pageSize) {
        PDFPictureFit::draw(painter, picture, rect(pageSize));
    });
    QString error;
    if (!overlay.apply(pages[size_t(pageIndex)], &error))
        return finish(PDFResult::failure(error, path));
    return finish(writeBack(*document, path));
}

PDFResult PDFCreator::insertStamp(const std::optional<QImage> &image)
{
    return overlayPage(image, m_currentPage - 1, true, stampRect);
}

PDFResult PDFCreator::insertSignature(const std::optional<QImage> &image)
{
    return overlayPage(image, m_currentPage - 1, true, signatureRect);
}

PDFResult PDFCreator::insertLogo(const std::optional<QImage> &image, int index)
{
    return overlayPage(image, index, false, logoRect);
}

PDFResult PDFCreator::insertLogoAtAllPages(const std::optional<QImage> &image)
{
    // Uses page index 0 and the same box as insertLogo.
    return overlayPage(image, 0, false, logoRect);
}

PDFResult PDFCreator::insertCompanyName(const std::optional<QImage> &image)
{
    // The picture goes into companyNameRect on the first page.
    return overlayPage(image, 0, false, companyNameRect);
}

// Adds a page holding the picture at its own point size right after the last table page. It copies
// that table page's annotations onto the new page and adds a caption FreeText annotation drawn
// from a second helper page. It also raises the Author count and writes the file back.
PDFResult PDFCreator::insertImage(const std::optional<QImage> &image, const std::optional<QString> &imageName)
{
    if (!image || image->isNull())
        return finish(PDFResult::nothingDone(QStringLiteral("No picture was given.")));
    QString path;
    PDFResult failure;
    std::shared_ptr<PDFDocumentFile> document = openFile(&path, &failure);
    if (!document)
        return finish(failure);
    const std::vector<QPDFPageObjectHelper> pages = document->pages();
    const int lastTablePage = m_currentPage - 1;
    // With m_currentPage 0, lastTablePage is -1 and the call fails.
    if (lastTablePage < 0 || size_t(lastTablePage) >= pages.size())
        return finish(PDFResult::failure(QStringLiteral("The PDF has no table pages to follow."), path));

    const QImage picture = *image;
    const QSizeF size = picture.deviceIndependentSize();
    // Each side must be between 1 point and largestPageSide, so a picture 20000 points wide is
    // refused.
    if (size.width() < 1 || size.height() < 1 || size.width() > largestPageSide || size.height() > largestPageSide)
        return finish(PDFResult::failure(
            QStringLiteral("A picture of %1 × %2 points cannot be a PDF page.").arg(size.width()).arg(size.height()),
            path));

    // Page 1: the picture at its size; page 2: the caption's appearance.
    const QString caption = imageName.value_or(QStringLiteral("Image"));
    // The caption annotation's /Rect below uses the same 612 by 36, so its appearance fits without
    // scaling.
    const QSizeF band(612, 36);
    PDFRendererContext context(size);
    context.beginPage(size);
    context.painter().drawImage(QRectF(QPointF(0, 0), size), picture);
    context.beginPage(band);
    {
        // The caption's words live in the annotation's contents; its look is
        // drawn as outlines, so no font subset is embedded for every picture.
        QPainter &p = context.painter();
        p.fillRect(QRectF(QPointF(0, 0), band), Qt::white);
        const QFont font = PDFTypefaces::bold(24);
        const QFontMetricsF metrics(font);
        QPainterPath outline;
        // Centred by its advance, with the baseline at the ascent so the text's top meets the
        // strip's top. A caption wider than 612 points starts left of 0 and is clipped.
        outline.addText(QPointF((band.width() - metrics.horizontalAdvance(caption)) * 0.5, metrics.ascent()), font,
                        caption);
        p.setClipRect(QRectF(QPointF(0, 0), band));
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(outline, Qt::black);
    }
    const QByteArray drawn = context.finish();
    QString error;
    std::shared_ptr<PDFDocumentFile> pageDocument =
        drawn.isEmpty() ? nullptr : PDFDocumentFile::fromBytes(drawn, QStringLiteral("picture"), &error);
    // Exactly two pages are expected: the picture and the caption.
    if (!pageDocument || pageDocument->pages().size() != 2)
        return finish(PDFResult::failure(QStringLiteral("The picture page could not be made."), path));

    try {
        // Only a document with an info dictionary gets its count raised: "3" becomes "4". A value
        // already at the qint64 maximum stays there instead of overflowing.
        if (document->hasInfo()) {
            const qint64 count = imagePageCount(document->infoText("/Author"));
            const qint64 next = count == std::numeric_limits<qint64>::max() ? count : count + 1;
            document->setInfoText("/Author", QString::number(next));
        }

        QPDFPageDocumentHelper pageTree(document->pdf());
        QPDFPageObjectHelper source = pageDocument->pages().front();
        // Every call inserts at index m_currentPage, so the newest picture page comes right after
        // the table pages, ahead of earlier ones.
        if (size_t(m_currentPage) < pages.size())
            pageTree.addPageAt(source, true, pages[size_t(m_currentPage)]);
        else
            pageTree.addPage(source, false);
        // The inserted page's streams still read from pageDocument's QPDF.
        document->keepAlive(pageDocument);

        // The new page sits at index m_currentPage because it went in right after page
        // m_currentPage - 1; the list is read again since pages is the old one.
        QPDFPageObjectHelper imagePage = document->pages()[size_t(m_currentPage)];
        imagePage.copyAnnotations(pages[size_t(lastTablePage)]);

        QPDF &pdf = document->pdf();
        QPDFObjectHandle appearance = pdf.copyForeignObject(pageDocument->pages().back().getFormXObjectForPage(false));
        QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
        annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/FreeText"));
        // Matches the band's size at the page-space origin, so the copied caption appearance sits
        // at the bottom-left unscaled.
        annotation.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 612, 36)));
        annotation.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(caption.toStdString()));
        annotation.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 24 Tf 0 g"));
        // /Q 1 centres the text for viewers that rebuild it from /DA, and /F 4 is the print flag.
        annotation.replaceKey("/Q", QPDFObjectHandle::newInteger(1));
        annotation.replaceKey("/F", QPDFObjectHandle::newInteger(4));
        annotation.replaceKey(
            "/C", QPDFObjectHandle::newArray({QPDFObjectHandle::newReal(1.0, 1), QPDFObjectHandle::newReal(1.0, 1),
                                              QPDFObjectHandle::newReal(1.0, 1)}));
        annotation.replaceKey(
            "/Border", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                                   QPDFObjectHandle::newInteger(0)}));
        annotation.replaceKey("/P", imagePage.getObjectHandle());
        QPDFObjectHandle appearances = QPDFObjectHandle::newDictionary();
        appearances.replaceKey("/N", appearance);
        annotation.replaceKey("/AP", appearances);

        QPDFObjectHandle pageObject = imagePage.getObjectHandle();
        QPDFObjectHandle annotations = pageObject.getKey("/Annots");
        if (!annotations.isArray()) {
            annotations = QPDFObjectHandle::newArray();
            pageObject.replaceKey("/Annots", annotations);
        }
        // Appended after the annotations copied from the table page.
        annotations.appendItem(pdf.makeIndirectObject(annotation));
    } catch (const std::exception &e) {
        return finish(PDFResult::failure(
            QStringLiteral("The picture page could not be added: %1").arg(QString::fromUtf8(e.what())), path));
    }
    return finish(writeBack(*document, path));
}

// Writes the rows as title:body pairs joined by commas into /Subject: "Size"/"L" and "Color"/"red"
// give "Size:L,Color:red".
PDFResult PDFCreator::insertSearchText()
{
    QString path;
    PDFResult failure;
    std::shared_ptr<PDFDocumentFile> document = openFile(&path, &failure);
    if (!document)
        return finish(failure);
    // An empty row list passes this check and writes an empty /Subject.
    if (!m_dataList)
        return finish(PDFResult::nothingDone(QStringLiteral("There are no rows to store."), path));
    // Stored as it is: the text is read as a whole, never split again.
    QStringList rows;
    rows.reserve(m_dataList->size());
    for (const PDFModel &row : *m_dataList)
        rows.append(row.title + QLatin1Char(':') + row.body);
    // A false result from setInfoText counts as nothing done, not as a failure.
    if (!document->setInfoText("/Subject", rows.join(QLatin1Char(','))))
        return finish(PDFResult::nothingDone(QStringLiteral("The PDF has no document information."), path));
    return finish(writeBack(*document, path));
}

PDFResult PDFCreator::insertVideo(const std::optional<QString> &text)
{
    QString path;
    PDFResult failure;
    std::shared_ptr<PDFDocumentFile> document = openFile(&path, &failure);
    if (!document)
        return finish(failure);
    if (!text)
        return finish(PDFResult::nothingDone(QStringLiteral("No video was given."), path));
    // The text replaces /Title, which held the form's title from when the PDF was made.
    if (!document->setInfoText("/Title", *text))
        return finish(PDFResult::nothingDone(QStringLiteral("The PDF has no document information."), path));
    return finish(writeBack(*document, path));
}

PDFResult PDFCreator::insertWatermark(const QString &text)
{
    QString path;
    PDFResult failure;
    std::shared_ptr<PDFDocumentFile> document = openFile(&path, &failure);
    if (!document)
        return finish(failure);
    if (text.isEmpty())
        return finish(PDFResult::nothingDone(QStringLiteral("The watermark text is empty."), path));
    // Each call draws its own text: nothing is shared between documents.
    PDFPageOverlay overlay(
        *document, [text](QPainter &painter, const QSizeF &pageSize) { WatermarkPage::draw(painter, pageSize, text); });
    QString error;
    // Applied to every page, table and picture pages alike.
    if (!overlay.apply(document->pages(), &error))
        return finish(PDFResult::failure(error, path));
    return finish(writeBack(*document, path));
}

// ---- The text document ----

PDFTextStyle PDFCreator::headingStyle() const
{
    // Headings are bold 22 and centred; labels and answers use the chosen PDFFont size at medium
    // and normal weight, justified.
    return PDFTextStyle{PDFTypefaces::bold(22), Qt::AlignHCenter};
}

PDFTextStyle PDFCreator::labelStyle() const
{
    return PDFTextStyle{PDFTypefaces::font(m_pdfFont.rawValue(), QFont::Medium), Qt::AlignJustify};
}

PDFTextStyle PDFCreator::answerStyle() const
{
    return PDFTextStyle{PDFTypefaces::font(m_pdfFont.rawValue(), QFont::Normal), Qt::AlignJustify};
}

PDFTextStyle PDFCreator::measuringStyle()
{
    // Fixed at 18 medium and left-aligned, so playaround measures the same whatever font was
    // chosen.
    return PDFTextStyle{PDFTypefaces::font(18, QFont::Medium), Qt::AlignLeft};
}

PDFTextStyle PDFCreator::pageNumberStyle()
{
    return PDFTextStyle{PDFTypefaces::regular(20), Qt::AlignLeft};
}

qreal PDFCreator::pageNumberTop() const
{
    // Its foot on the bottom margin the form PDFs keep: printers that cannot
    // reach the paper's edge lose no part of it.
    return pageRect().height() - PDFTableLayout::margin - QFontMetricsF(pageNumberStyle().font).height();
}

QRectF PDFCreator::pageFrame(int pageNumber) const
{
    const bool first = pageNumber == 1;
    // In PDF terms (origin bottom left) the frame is (x, y, width, height).
    const qreal x = marginPoint().x();
    // Page 1: y = 10 - 30 - 25 = -45, height = 792 - 20 - 20 - 40 = 712, top = 792 - 667 = 125.
    // Later pages: y = -20, height = 752, top = 60. Since pageHeight - y then lies beyond the
    // page, pageNumberTop is the bottom that applies.
    const qreal y = marginPoint().y() - 30 - (first ? 25 : 0);
    const qreal width = pageWidth() - marginSize().width();
    const qreal height = pageHeight() - marginSize().height() - 20 - (first ? 40 : 0);
    const qreal top = pageHeight() - (y + height);
    // The frame ends above the page number instead of below the page edge;
    // what does not fit goes on the next page.
    const qreal bottom = std::min(pageHeight() - y, pageNumberTop());
    // Clamped, so a page number above top gives an empty frame rather than a negative height.
    return QRectF(x, top, width, std::max<qreal>(0, bottom - top));
}

// Flows all rows into a new text PDF and returns its bytes; any failure logs a line and returns
// empty bytes.
QByteArray PDFCreator::prepareData()
{
    // As with the form's PDF: without its fonts the text would be empty boxes.
    const QString noFonts = PDFTypefaces::unavailableReason();
    if (!noFonts.isEmpty()) {
        qWarning("PDF: %s No PDF was made.", qPrintable(noFonts));
        return QByteArray();
    }
    const PDFDocumentInfo info{QStringLiteral("Pelora Forms"), QStringLiteral("Pelora Forms"),
                               QStringLiteral("Pelora Forms PDF")};
    PDFRendererContext context(pageRect().size(), info);
    addText(m_dataList.value_or(QList<PDFModel>()), context);
    const QByteArray drawn = context.finish();

    QString error;
    std::shared_ptr<PDFDocumentFile> document =
        drawn.isEmpty() ? PDFDocumentFile::empty() : PDFDocumentFile::fromBytes(drawn, QStringLiteral("text"), &error);
    if (!document) {
        qWarning("PDF: %s", qPrintable(error));
        return QByteArray();
    }
    try {
        PDFTextLayer::restoreTypedText(document->pdf(), context.typedText());
    } catch (const std::exception &e) {
        qWarning("PDF: the text could not be made copyable: %s", e.what());
        return QByteArray();
    }
    document->setInfoText("/Creator", info.creator, true);
    document->setInfoText("/Author", info.author, true);
    document->setInfoText("/Title", info.title, true);
    const QByteArray bytes = document->toBytes(&error);
    if (bytes.isEmpty())
        qWarning("PDF: %s", qPrintable(error));
    return bytes;
}

qsizetype PDFCreator::addText(const QList<PDFModel> &rows, PDFRendererContext &context)
{
    if (rows.isEmpty())
        return 0;
    // drawPageNumber and renderPage draw through m_context, so it is set for the loop and cleared
    // afterwards.
    m_context = &context;
    // One flowing text, set page after page in the pages' frames. A page
    // ends between paragraphs: one that does not fit below the last goes
    // whole to the next page, and only one longer than a page is split
    // (between two of its lines).
    PDFAttributedText text(m_folderName, headingStyle());
    text.append(QStringLiteral("\n"), headingStyle());
    // Where each label starts and where its answer starts: a page never ends
    // between the two, so a label always has its answer's first line below it.
    QList<std::pair<qsizetype, qsizetype>> labels;
    for (const PDFModel &row : rows) {
        const qsizetype labelStart = text.length();
        text.append(row.title, labelStyle());
        text.append(QStringLiteral("\n"), labelStyle());
        // A row with an empty body gets no label entry, so a page may end right after its label.
        if (!row.body.isEmpty())
            labels.append({labelStart, text.length()});
        text.append(row.body, answerStyle());
        text.append(QStringLiteral("\n\n"), answerStyle());
    }

    const PDFFramesetter framesetter(text);
    const QString characters = text.string();
    PDFTextRange range{0, 0};
    qsizetype at = 0;
    while (at < characters.size()) {
        context.beginPage();
        ++m_currentPage;
        drawPageNumber(m_currentPage);
        // The part that fits from at in this page's frame, measured without drawing (the context
        // is null).
        const PDFTextRange fits = framesetter.frame(at, pageFrame(m_currentPage), nullptr);
        qsizetype end = fits.location + fits.length;
        // When the cut falls inside a paragraph that starts on this page after at, and the whole
        // paragraph fits on the next page's frame, the page ends at its start. With fits ending at
        // 500 in a paragraph spanning 420 to 610 that fits on the next page, end becomes 420. A
        // paragraph starting at at, or one too long for a page, is split where fits ended.
        if (end < characters.size() && end > at && characters.at(end - 1) != QLatin1Char('\n')) {
            const qsizetype paragraphStart = characters.lastIndexOf(QLatin1Char('\n'), end - 1) + 1;
            const qsizetype lineBreak = characters.indexOf(QLatin1Char('\n'), end);
            const qsizetype paragraphEnd = lineBreak < 0 ? characters.size() : lineBreak + 1;
            if (paragraphStart > at) {
                const PDFTextRange next = framesetter.frame(paragraphStart, pageFrame(m_currentPage + 1), nullptr);
                if (next.location + next.length >= paragraphEnd)
                    end = paragraphStart;
            }
        }
        // A cut after a label's start and no later than its answer's first character moves back to
        // the label, unless the label is this page's first text.
        if (end < characters.size()) {
            for (const auto &[labelStart, answerStart] : labels) {
                if (labelStart > at && end > labelStart && end <= answerStart)
                    end = labelStart;
            }
        }
        if (end <= at) {
            // Not one line fits an empty page: nothing more can be set.
            qWarning("PDF: a line of the text is taller than a page; the text ends on page %d", m_currentPage);
            break;
        }
        // renderPage draws the range and returns where the next page starts.
        range = renderPage(m_currentPage, PDFTextRange{at, end - at}, &framesetter);
        at = range.location;
        // The blank lines between answers are not carried to the next page's top.
        while (at < characters.size() && characters.at(at) == QLatin1Char('\n'))
            ++at;
    }
    m_context = nullptr;
    // The end of the last range drawn.
    return range.location;
}

std::pair<PDFAttributedText, QString> PDFCreator::playaround(const QString &string, int &remaining)
{
    // Every call charges 20 points plus the measured height against remaining; an empty string, or
    // less than 41 points of room, charges only 20 and draws nothing.
    const PDFTextStyle style = measuringStyle();
    if (string.isEmpty()) {
        remaining -= 20;
        return {PDFAttributedText(), QString()};
    }
    const int limit = remaining - 40;
    if (limit < 1) {
        remaining -= 20;
        return {PDFAttributedText(), string};
    }

    // Cuts fall between characters as the reader sees them.
    QList<qsizetype> boundaries;
    // toNextBoundary returns -1 after the last boundary, so boundaries lists each cut after the
    // start, ending with the string's length.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        boundaries.append(at);
    const qsizetype characters = boundaries.size();
    auto heightOf = [&](qsizetype count) {
        // The prefix of count graphemes ends at boundaries[count - 1] and is measured at a fixed
        // width of 596 points.
        return int(std::ceil(PDFAttributedText(string.left(boundaries.at(count - 1)), style).measuredHeight(596)));
    };

    // The first prefix as tall as the limit, or the whole text; taller
    // prefixes never get shorter, so it is found by halving.
    qsizetype low = 1, high = characters;
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (heightOf(mid) >= limit)
            high = mid;
        else
            low = mid + 1;
    }
    const qsizetype count = low;
    // The prefix found is the first to reach the limit, so its height is at least limit unless the
    // whole string is shorter; with remaining 100, limit is 60.
    const int height = heightOf(count);
    remaining -= 20 + height;
    const qsizetype cut = boundaries.at(count - 1);
    return {PDFAttributedText(string.left(cut), style), string.mid(cut)};
}

// Measures the text followed by the next row, at fixed sizes (20 for the title, 17 for the body)
// and 582 points wide. It reports a break when the result is taller than 792 - 20 - 20 - 30 - 30 =
// 692 points.
bool PDFCreator::checkPageBreak(const PDFAttributedText &string, int index)
{
    const QList<PDFModel> rows = m_dataList.value_or(QList<PDFModel>());
    // With 5 rows, an index of 3 or more returns false, so the last row is never the one measured.
    if (rows.isEmpty() || index + 1 >= rows.size() - 1)
        return false;
    const PDFModel &next = rows.at(index + 1);
    PDFAttributedText text = string;
    text.append(next.title, PDFTextStyle{PDFTypefaces::regular(20), Qt::AlignLeft});
    text.append(QStringLiteral("\n"), PDFTextStyle{PDFTypefaces::regular(20), Qt::AlignLeft});
    text.append(next.body, PDFTextStyle{PDFTypefaces::regular(17), Qt::AlignLeft});
    text.append(QStringLiteral("\n\n"), PDFTextStyle{PDFTypefaces::regular(17), Qt::AlignLeft});
    const qreal height = std::ceil(text.measuredHeight(582));
    return height > pageHeight() - marginSize().height() - 20 - 30 - 30;
}

// Draws at most range.length characters from range.location into the page's frame and returns the
// position after what was shown, with zero length. Without a context, a framesetter or a page, it
// returns the start unchanged.
PDFTextRange PDFCreator::renderPage(int pageNumber, PDFTextRange range, const PDFFramesetter *framesetter)
{
    if (!m_context || !framesetter || m_context->pageCount() == 0)
        return PDFTextRange{range.location, 0};
    const PDFTextRange shown = framesetter->frame(range.location, pageFrame(pageNumber), m_context, range.length);
    return PDFTextRange{shown.location + shown.length, 0};
}

// Centred horizontally at pageNumberTop; nothing is drawn before the context has a page.
void PDFCreator::drawPageNumber(int n)
{
    if (!m_context || m_context->pageCount() == 0)
        return;
    const QString text = QStringLiteral("Page ") + QString::number(n);
    const QFont font = pageNumberStyle().font;
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    QPainter &p = m_context->painter();
    p.setFont(font);
    p.setPen(Qt::black);
    // TextDontClip keeps a number wider than its measured box from being cut off.
    p.drawText(QRectF((pageRect().width() - width) * 0.5, pageNumberTop(), width, metrics.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}
