#pragma once

#include "PDFAttributedText.h"
#include "PDFFont.h"
#include "PDFModel.h"
#include "PDFResult.h"
#include "PDFTextRange.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class PDFDocumentFile;
class PDFFramesetter;
class PDFRendererContext;
class QPainter;

// One PDF file of a filled form: the constructor lays the rows out as a table
// and writes Documents/"PDF"/folderName/pdfTitle + ".pdf"; the other
// operations reopen that file, change it and write it back. The path is built
// anew from the fields at every operation.
//
// Every operation leaves its outcome in result() (and returns it): written,
// unchanged (nothing was asked of the file), or failed with a reason for the
// user. A failed operation leaves the file as it was. Failures are also logged.
//
// One thread at a time; it may move between threads between calls.
class PDFCreator {
public:
    PDFCreator(const QList<PDFModel> &model, const std::optional<QString> &title,
               const std::optional<QString> &folderName, PDFFont pdfFont, const std::optional<QImage> &companyLogo,
               const std::optional<QImage> &signature, const std::optional<QImage> &stamp,
               const std::optional<QString> &companyName);
    virtual ~PDFCreator();
    PDFCreator(const PDFCreator &) = delete;
    PDFCreator &operator=(const PDFCreator &) = delete;

    // The same document written to outputFolder/title + ".pdf" instead, a
    // private folder of the app (a preview, or a PDF built there before it
    // takes its place in the PDF folder); folderName still heads the table.
    // Null without a folder.
    static std::unique_ptr<PDFCreator>
    createIn(const QString &outputFolder, const QList<PDFModel> &model, const std::optional<QString> &title,
             const std::optional<QString> &folderName, PDFFont pdfFont, const std::optional<QImage> &companyLogo,
             const std::optional<QImage> &signature, const std::optional<QImage> &stamp,
             const std::optional<QString> &companyName);

    // The app's Documents folder, handed over once at start-up. Until it is
    // set no file is written (operations fail with a reason).
    static void setDocumentsRoot(const QString &documentsRoot);
    static QString documentsRoot();

    // Outcome of the last operation (the constructor's until another runs).
    const PDFResult &result() const { return m_result; }
    // Documents/"PDF"/folderName/pdfTitle + ".pdf" (outputFolder/pdfTitle +
    // ".pdf" for a creator made by createIn); empty (and why set) when the
    // names or the Documents folder make no file inside the PDF folder.
    QString filePath(QString *whyNot = nullptr) const;

    PDFFont pdfFont() const { return m_pdfFont; }
    void setPdfFont(PDFFont font) { m_pdfFont = font; }
    QString pdfTitle() const { return m_pdfTitle; }
    void setPdfTitle(const QString &title) { m_pdfTitle = title; }
    QString folderName() const { return m_folderName; }
    void setFolderName(const QString &folderName) { m_folderName = folderName; }
    const std::optional<QList<PDFModel>> &dataList() const { return m_dataList; }
    void setDataList(const std::optional<QList<PDFModel>> &rows) { m_dataList = rows; }

    // Page geometry of the text document: each computed on its first read and
    // kept; a written value replaces it for good.
    qreal pageWidth() const;
    void setPageWidth(qreal width) { m_pageWidth = width; }
    qreal pageHeight() const;
    void setPageHeight(qreal height) { m_pageHeight = height; }
    QRectF pageRect() const;
    void setPageRect(const QRectF &rect) { m_pageRect = rect; }
    QPointF marginPoint() const;
    void setMarginPoint(const QPointF &point) { m_marginPoint = point; }
    QSizeF marginSize() const;
    void setMarginSize(const QSizeF &size) { m_marginSize = size; }

    // Pages of the document written so far: the table's page count after the
    // constructor.
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }

    // Setting it draws the signature onto the last table page.
    const std::optional<QImage> &signImage() const { return m_signImage; }
    void setSignImage(const std::optional<QImage> &image);

    // The table document in memory (with its document information), or empty
    // when it could not be drawn; pageCount receives its number of pages.
    // Drawn at the "Large" text size.
    static QByteArray renderTablePDF(const QList<PDFModel> &rows, const std::optional<QImage> &logo,
                                     const std::optional<QImage> &signature, const std::optional<QImage> &stamp,
                                     const std::optional<QString> &folderName,
                                     const std::optional<QString> &companyName, int *pageCount = nullptr);

    // Pictures laid over one page; the page count stays the same.
    PDFResult insertStamp(const std::optional<QImage> &image);
    PDFResult insertSignature(const std::optional<QImage> &image);
    PDFResult insertLogo(const std::optional<QImage> &image, int index);
    PDFResult insertLogoAtAllPages(const std::optional<QImage> &image);
    PDFResult insertCompanyName(const std::optional<QImage> &image);

    // A page made from the picture right after the table pages, captioned
    // with imageName ("Image" without one); Author counts these pages.
    PDFResult insertImage(const std::optional<QImage> &image, const std::optional<QString> &imageName);

    // Subject := every row as title ":" body, joined with ",".
    PDFResult insertSearchText();
    // Title := the text.
    PDFResult insertVideo(const std::optional<QString> &text);
    // Every page gets the text drawn diagonally over it.
    PDFResult insertWatermark(const QString &text);

    // The rows as flowing text with page numbers; the bytes are not written anywhere.
    virtual QByteArray prepareData();
    // Every page of the rows into the context: the heading, then each label
    // with its answer below, set line by line into the page frames. A page
    // ends between paragraphs (each line of an answer is one), never right
    // after a label; only a paragraph longer than a page is split between
    // its lines. Returns the position in the document's text just after the
    // last character shown.
    virtual qsizetype addText(const QList<PDFModel> &rows, PDFRendererContext &context);
    // The part of string that fits in remaining (which it lowers), and the rest.
    virtual std::pair<PDFAttributedText, QString> playaround(const QString &string, int &remaining);
    virtual bool checkPageBreak(const PDFAttributedText &string, int index);
    // Draws the lines of range that fit page pageNumber's frame (a length of
    // 0: everything from its location on); returns where the next page starts.
    virtual PDFTextRange renderPage(int pageNumber, PDFTextRange range, const PDFFramesetter *framesetter);
    virtual void drawPageNumber(int n);

    // Text styles of the text document.
    PDFTextStyle headingStyle() const;
    PDFTextStyle labelStyle() const;
    PDFTextStyle answerStyle() const;
    static PDFTextStyle measuringStyle();
    static PDFTextStyle pageNumberStyle();
    // Where the text of page n goes (origin top left).
    QRectF pageFrame(int pageNumber) const;
    // Where the page number's line starts, below every page's frame.
    qreal pageNumberTop() const;

private:
    PDFCreator(const QList<PDFModel> &model, const std::optional<QString> &title,
               const std::optional<QString> &folderName, PDFFont pdfFont, const std::optional<QImage> &companyLogo,
               const std::optional<QImage> &signature, const std::optional<QImage> &stamp,
               const std::optional<QString> &companyName, const QString &outputFolder);
    static std::shared_ptr<PDFDocumentFile>
    renderTableDocument(const QList<PDFModel> &rows, const std::optional<QImage> &logo,
                        const std::optional<QImage> &signature, const std::optional<QImage> &stamp,
                        const std::optional<QString> &folderName, const std::optional<QString> &companyName,
                        PDFFont textSize, int *pageCount, QString *error);
    PDFResult finish(const PDFResult &result);
    std::shared_ptr<PDFDocumentFile> openFile(QString *path, PDFResult *failure);
    PDFResult writeBack(PDFDocumentFile &document, const QString &path);
    PDFResult overlayPage(const std::optional<QImage> &image, int pageIndex, bool needsTablePages,
                          QRectF (*rect)(const QSizeF &pageSize));

    PDFFont m_pdfFont = PDFFont::large;
    QString m_pdfTitle;
    QString m_folderName;
    std::optional<QList<PDFModel>> m_dataList;
    mutable std::optional<qreal> m_pageWidth;
    mutable std::optional<qreal> m_pageHeight;
    mutable std::optional<QRectF> m_pageRect;
    mutable std::optional<QPointF> m_marginPoint;
    mutable std::optional<QSizeF> m_marginSize;
    int m_currentPage = 0;
    std::optional<QImage> m_signImage;

    // Set by createIn: where the file is, instead of the PDF folder.
    QString m_outputFolder;
    // Made without a title or folder: there is no file to work on.
    bool m_withoutFile = false;
    PDFResult m_result;
    // The context the text document is being drawn into, while it is.
    PDFRendererContext *m_context = nullptr;
};
