#pragma once

#include "PDFFont.h"
#include "PDFModel.h"
#include "PDFTextBlock.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class PDFRendererContext;

// The form table: letterhead, heading, a grey "Field"/"Value" bar, one
// two-column row per form row with its first picture, and the stamp and the
// signature at the foot of the last page. Letter pages, origin top left.
//
// Two positions run through a document: the page top (where content may start
// on the current page) and the cursor (where the next thing goes).
//
// The text size setting scales the rows' text and the column titles as its
// point sizes scale ("Large" 18: today's sizes, "Medium" 15, "Small" 12);
// row heights, wrapping and page breaks follow from the text.
class PDFTableLayout {
public:
    static constexpr qreal pageWidth = 612;
    static constexpr qreal pageHeight = 792;
    static constexpr qreal margin = 36;
    // Text is cut where it would pass this line.
    static constexpr qreal textLimit = pageHeight - margin;
    // Text starts 30 from the left edge and ends 30 before the right one, so
    // printers that cannot reach the paper's edge lose nothing.
    static constexpr qreal textLeft = 30;
    static constexpr qreal textRight = pageWidth - 30;
    // The two columns start a column width apart; each keeps a gutter of 30
    // on its right, so the value column ends at textRight.
    static constexpr qreal columnWidth = (pageWidth - 30) * 0.5;
    static constexpr qreal cellWidth = columnWidth - 30;
    static constexpr qreal titleX = textLeft;
    static constexpr qreal bodyX = columnWidth + 30;
    static constexpr qreal pictureSide = 200;
    static constexpr qreal rowGap = 12;

    // The letterhead's text starts here, right of the logo, and wraps at
    // the text's right edge.
    static constexpr qreal letterheadLeft = 150;
    static constexpr qreal letterheadTop = 56;
    static constexpr qreal letterheadWidth = textRight - letterheadLeft;
    // Where the heading goes below a letterhead that ends above it; a longer
    // letterhead moves it down to a row gap below its last line.
    static constexpr qreal headingTop = 136;
    static constexpr qreal letterheadRoom = headingTop - rowGap - letterheadTop;

    static QFont headingFont();
    static QFont headerFont(PDFFont textSize = PDFFont());
    static QFont cellFont(PDFFont textSize = PDFFont());
    static QFont companyFont();
    static QColor lightGray();
    // A size of the "Large" table at another text size.
    static int scaledSize(int largeSize, PDFFont textSize);

    // The letterhead's text as the PDF lays it out: the company font at the
    // letterhead's width, each line feed starting a line.
    static PDFTextBlock letterheadBlock(const QString &companyText);
    // The lines that carry text: empty lines after the last are only room
    // the four lines of the letterhead keep, and take none on the page.
    static int letterheadLineCount(const PDFTextBlock &block);
    static qreal letterheadHeight(const PDFTextBlock &block);
    // Whether it ends above the heading's usual place (otherwise the heading
    // and the table move down to make room for it).
    static bool letterheadFits(const QString &companyText);

    // The stamp and the signature at the foot of a page of that size: the
    // stamp on the left, the signature apart from it on the right, both with
    // their lower edges 35 above the paper's.
    static QRectF stampRect(const QSizeF &page = QSizeF(pageWidth, pageHeight));
    static QRectF signatureRect(const QSizeF &page = QSizeF(pageWidth, pageHeight));
    // Where the foot begins on a table page; nothing when there is no foot.
    static std::optional<qreal> footTop(bool hasStamp, bool hasSignature);

    explicit PDFTableLayout(PDFRendererContext &context, PDFFont textSize = PDFFont());

    // The whole document into the context: the first page is begun here.
    void drawTablePages(const std::optional<QImage> &logo, const std::optional<QString> &companyName,
                        const std::optional<QString> &folderName, const QList<PDFModel> &rows,
                        const std::optional<QImage> &stamp, const std::optional<QImage> &signature);

    // The steps of drawTablePages, for callers that place things themselves.
    void beginFirstPage();
    // All of the company text, however long: the heading is placed below it.
    void drawLetterhead(const std::optional<QImage> &logo, const std::optional<QString> &companyName);
    void drawHeading(const QString &heading);
    void drawHeaderBar();
    // A row with a picture is kept on one page with it, and so is a row the
    // foot (starting at footTop) has to follow: when they do not fit in the
    // room left the row moves to the next page, and a text longer than a page
    // takes its last part there.
    void drawRow(const PDFModel &row, std::optional<qreal> footTop = std::nullopt);
    void drawFoot(const std::optional<QImage> &stamp, const std::optional<QImage> &signature);

    // One text cell from y, cut at the text limit and continued from the page
    // top of as many new pages as it needs. Returns the height of the whole text.
    qreal drawCellText(const QString &text, const QFont &font, qreal x, qreal y, qreal width);

    qreal cursor() const { return m_cursor; }
    void setCursor(qreal cursor) { m_cursor = cursor; }
    qreal pageTop() const { return m_pageTop; }

private:
    struct Cell {
        const PDFTextBlock *block;
        qreal x;
        int nextLine = 0;
    };
    // Draws cells side by side from y; returns the bottom of the tallest last
    // part. keepBelow is the room that must stay below the last part on its
    // page; lines that would run into it go to the next page when they fit
    // there with it.
    qreal drawCells(QList<Cell> cells, qreal y, qreal keepBelow = 0);
    void beginPage();

    PDFRendererContext &m_context;
    PDFFont m_textSize;
    qreal m_pageTop = margin;
    qreal m_cursor = 156;
    // Where the heading goes on the current page: moved down by a long letterhead.
    qreal m_headingTop = headingTop;
};
