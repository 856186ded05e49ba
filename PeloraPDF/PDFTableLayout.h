#pragma once

#include "PDFModel.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class PDFRendererContext;
class PDFTextBlock;

// The form table: letterhead, heading, a grey "Field"/"Value" bar, one
// two-column row per form row with its first picture, and the stamp and the
// signature at the foot of the last page. Letter pages, origin top left.
//
// Two positions run through a document: the page top (where content may start
// on the current page) and the cursor (where the next thing goes).
class PDFTableLayout {
public:
    static constexpr qreal pageWidth = 612;
    static constexpr qreal pageHeight = 792;
    static constexpr qreal margin = 36;
    // Text is cut where it would pass this line.
    static constexpr qreal textLimit = pageHeight - margin;
    static constexpr qreal columnWidth = (pageWidth - 30) * 0.5;
    static constexpr qreal titleX = 30;
    static constexpr qreal bodyX = columnWidth + 30;
    static constexpr qreal pictureSide = 200;
    static constexpr qreal rowGap = 12;

    static QFont headingFont();
    static QFont headerFont();
    static QFont cellFont();
    static QFont companyFont();
    static QColor lightGray();

    // The stamp and the signature, at the foot of the last page.
    static QRectF stampRect() { return QRectF(80, pageHeight - 145, 190, 110); }
    static QRectF signatureRect() { return QRectF(36, pageHeight - 120, 150, 120); }

    explicit PDFTableLayout(PDFRendererContext &context);

    // The whole document into the context: the first page is begun here.
    void drawTablePages(const std::optional<QImage> &logo, const std::optional<QString> &companyName,
                        const std::optional<QString> &folderName, const QList<PDFModel> &rows,
                        const std::optional<QImage> &stamp, const std::optional<QImage> &signature);

    // The steps of drawTablePages, for callers that place things themselves.
    void beginFirstPage();
    void drawLetterhead(const std::optional<QImage> &logo, const std::optional<QString> &companyName);
    void drawHeading(const QString &heading);
    void drawHeaderBar();
    void drawRow(const PDFModel &row);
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
    // Draws cells side by side from y; returns the bottom of the tallest last part.
    qreal drawCells(QList<Cell> cells, qreal y);
    void beginPage();

    PDFRendererContext &m_context;
    qreal m_pageTop = margin;
    qreal m_cursor = 156;
};
