#include "TextBlockView.h"

#include "PDFTextBlock.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

TextBlockView::TextBlockView(CurrentValueSubject<Themeable> &theme,
                             const std::vector<CurrentValueSubject<QString> *> &lines, Qt::Alignment lineAlignment,
                             QWidget *parent)
    : QWidget(parent), m_lineAlignment(lineAlignment)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bindings.push_back(theme.sink([this](const Themeable &value) {
        m_theme = value;
        update();
    }));
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        m_texts.append(QString());
        m_bindings.push_back(lines[size_t(i)]->sink([this, i](const QString &text) {
            m_texts[i] = text;
            piecesChanged();
        }));
    }
}

void TextBlockView::setBottomRoom(int points)
{
    m_bottomRoom = points;
    updateGeometry();
    update();
}

QList<TextBlockView::Span> TextBlockView::pieces(int, const QString &text) const
{
    return {Span{0, int(text.size())}};
}

void TextBlockView::piecesChanged()
{
    m_pieces.reset();
    m_fit.reset();
    m_naturalWidth.reset();
    updateGeometry();
    update();
}

const QList<TextBlockView::Piece> &TextBlockView::allPieces() const
{
    // Asked for when first needed: a block's own pieces() is not there yet
    // while the base class binds the texts.
    if (!m_pieces) {
        QList<Piece> list;
        for (int i = 0; i < m_texts.size(); ++i) {
            const QString &text = m_texts.at(i);
            for (const Span &span : pieces(i, text))
                list.append(Piece{i, text.mid(span.start, span.length), span.start});
        }
        m_pieces = list;
    }
    return *m_pieces;
}

QStringList TextBlockView::shownPieces() const
{
    QStringList texts;
    for (const Piece &piece : allPieces())
        texts.append(piece.text);
    return texts;
}

QList<QFont> TextBlockView::shownFonts() const
{
    QList<QFont> fonts;
    for (const Piece &piece : allPieces())
        fonts.append(pieceFont(piece, fit().scale));
    return fonts;
}

int TextBlockView::stackHeight() const
{
    const int count = int(allPieces().size());
    return count * lineHeight + std::max(0, count - 1) * lineSpacing + 2 * edgePadding;
}

QFont TextBlockView::pieceFont(const Piece &piece, qreal scale) const
{
    QFont font = lineFont(piece.line);
    if (scale < 1)
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    return font;
}

namespace {

// Lays line out so that it ends at end in its layout's text. Qt fills a line
// by a count of glyphs, not of characters (a ligature or a mark makes them
// differ), so the count is looked for; where no break may go at end (a
// ligature of this font across it), the line ends just after it.
void layLineTo(QTextLine &line, int end)
{
    const auto endWith = [&line](int glyphs) {
        line.setNumColumns(glyphs);
        return line.textStart() + line.textLength();
    };
    // A cluster has at most a handful of glyphs a character.
    int low = 1;
    int high = std::max(1, 8 * (end - line.textStart()));
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (endWith(middle) >= end)
            high = middle;
        else
            low = middle + 1;
    }
    endWith(low);
}

} // namespace

std::unique_ptr<QTextLayout> TextBlockView::paragraphLayout(const Piece &piece, const QFont &font) const
{
    const QString &text = m_texts.at(piece.line);
    std::pair<int, int> paragraph{0, int(text.size())};
    for (const std::pair<int, int> &p : PDFTextBlock::paragraphs(text))
        if (p.first <= piece.start && piece.start <= p.second)
            paragraph = p;
    const QString paragraphText = text.mid(paragraph.first, paragraph.second - paragraph.first);
    // Measured and drawn for this view, so what fits here is what is drawn.
    auto layout = std::make_unique<QTextLayout>(paragraphText, font, const_cast<TextBlockView *>(this));
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(PDFTextBlock::direction(paragraphText));
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    // What comes before the piece on one line, the piece on the next, up to
    // where the next piece starts (its spaces hang at its end, as in the
    // PDF): its characters take their direction from the whole paragraph, as
    // in the PDF, and are put in order within their own line.
    int end = int(paragraphText.size());
    for (const Piece &next : allPieces())
        if (next.line == piece.line && next.start > piece.start && next.start <= paragraph.second)
            end = std::min(end, next.start - paragraph.first);
    const int before = piece.start - paragraph.first;
    int start = 0;
    if (before > 0) {
        QTextLine first = layout->createLine();
        layLineTo(first, before);
        start = first.textStart() + first.textLength();
    }
    // None when a ligature took all of the piece onto the line before.
    if (start >= end) {
        layout->endLayout();
        return nullptr;
    }
    QTextLine line = layout->createLine();
    if (line.isValid())
        layLineTo(line, end);
    layout->endLayout();
    return layout;
}

qreal TextBlockView::pieceAdvance(const Piece &piece, const QFont &font) const
{
    if (!setsPiecesInTheirParagraphs())
        return QFontMetricsF(font, this).horizontalAdvance(piece.text);
    if (piece.text.isEmpty())
        return 0;
    const std::unique_ptr<QTextLayout> layout = paragraphLayout(piece, font);
    return !layout || layout->lineCount() == 0 ? 0 : layout->lineAt(layout->lineCount() - 1).naturalTextWidth();
}

QList<int> TextBlockView::frameWidths(qreal scale) const
{
    QList<int> widths;
    for (const Piece &piece : allPieces()) {
        // A point of slack so a picture drawn elsewhere (a snapshot) never
        // cuts a text that fits here.
        const int padding = int(std::floor(linePadding * scale));
        widths.append(int(std::ceil(pieceAdvance(piece, pieceFont(piece, scale)))) + 2 + 2 * padding);
    }
    return widths;
}

const TextBlockView::Fit &TextBlockView::fit() const
{
    const int room = cardRect().width();
    if (m_fit && m_fit->room == room)
        return *m_fit;
    Fit fit;
    fit.room = room;
    fit.widths = frameWidths(1);
    const auto widest = [](const QList<int> &widths) {
        return widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
    };
    if (shrinksToFit() && widest(fit.widths) > room) {
        // Text does not shrink in proportion to its size (sizes are whole
        // pixels, glyphs are fitted to them): each smaller size is measured
        // until every piece fits.
        qreal scale = qreal(std::max(0, room)) / widest(fit.widths);
        for (int tries = 0; tries < 64 && scale > 0; ++tries) {
            fit.widths = frameWidths(scale);
            const int measured = widest(fit.widths);
            if (measured <= room)
                break;
            scale = std::min(scale * room / measured, scale - 1.0 / 64);
        }
        fit.scale = std::max<qreal>(0, scale);
    }
    m_fit = fit;
    return *m_fit;
}

int TextBlockView::stackWidth() const
{
    const QList<int> &widths = fit().widths;
    const int widest = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
    return std::min(widest, cardRect().width());
}

QRect TextBlockView::cardRect() const
{
    return rect().adjusted(sideMargin, 0, -sideMargin, -m_bottomRoom);
}

QList<QRect> TextBlockView::lineRects() const
{
    const QRect card = cardRect();
    const Fit &fit = this->fit();
    const int width = stackWidth();
    const int stackLeft = card.left() + (card.width() - width) / 2;
    const int padding = int(std::floor(linePadding * fit.scale));
    int y = card.top() + (card.height() - stackHeight()) / 2 + edgePadding;
    QList<QRect> rects;
    for (qsizetype i = 0; i < fit.widths.size(); ++i) {
        const int pieceWidth = std::min(fit.widths.at(i), width);
        const int left = m_lineAlignment & Qt::AlignHCenter ? stackLeft + (width - pieceWidth) / 2 : stackLeft;
        rects.append(QRect(left + padding, y, std::max(0, pieceWidth - 2 * padding), lineHeight));
        y += lineHeight + lineSpacing;
    }
    return rects;
}

QSize TextBlockView::sizeHint() const
{
    if (!m_naturalWidth) {
        const QList<int> widths = frameWidths(1);
        m_naturalWidth = widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
    }
    return QSize(*m_naturalWidth + 2 * sideMargin, stackHeight() + m_bottomRoom);
}

QSize TextBlockView::minimumSizeHint() const
{
    return QSize(2 * sideMargin, stackHeight() + m_bottomRoom);
}

void TextBlockView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintCard(p, cardRect());
    p.setPen(textColor());
    const qreal scale = fit().scale;
    const QList<QRect> rects = lineRects();
    const QList<Piece> &shown = allPieces();
    for (int i = 0; i < rects.size(); ++i) {
        const Piece &piece = shown.at(i);
        const QRect &rect = rects.at(i);
        const QFont font = pieceFont(piece, scale);
        p.setFont(font);
        // A piece taller than its frame is cut to it; one too wide ends in "…".
        p.save();
        p.setClipRect(rect);
        if (setsPiecesInTheirParagraphs()) {
            if (!piece.text.isEmpty()) {
                const std::unique_ptr<QTextLayout> layout = paragraphLayout(piece, font);
                if (layout && layout->lineCount() > 0) {
                    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
                    line.draw(&p, QPointF(rect.left(), rect.top() + (rect.height() - line.height()) / 2 - line.y()));
                }
            }
        } else {
            const QString text = p.fontMetrics().elidedText(piece.text, Qt::ElideRight, rect.width());
            p.drawText(rect, int(Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextSingleLine, text);
        }
        p.restore();
    }
}
