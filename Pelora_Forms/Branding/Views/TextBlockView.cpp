#include "TextBlockView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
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

QStringList TextBlockView::pieces(int, const QString &text) const
{
    return {text};
}

void TextBlockView::piecesChanged()
{
    m_pieces.reset();
    updateGeometry();
    update();
}

const QList<TextBlockView::Piece> &TextBlockView::allPieces() const
{
    // Asked for when first needed: a block's own pieces() is not there yet
    // while the base class binds the texts.
    if (!m_pieces) {
        QList<Piece> list;
        int lineStart = 0;
        for (int i = 0; i < m_texts.size(); ++i) {
            const QString &text = m_texts.at(i);
            int from = 0;
            for (const QString &piece : pieces(i, text)) {
                const int at = int(text.indexOf(piece, from));
                list.append(Piece{i, piece, at < 0 ? -1 : lineStart + at});
                if (at >= 0)
                    from = at + int(piece.size());
            }
            lineStart += int(text.size()) + 1;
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

int TextBlockView::stackHeight() const
{
    const int count = int(allPieces().size());
    return count * lineHeight + std::max(0, count - 1) * lineSpacing + 2 * edgePadding;
}

int TextBlockView::pieceWidth(const Piece &piece) const
{
    // Measured for this view; a point of slack so a picture drawn elsewhere
    // (a snapshot) never cuts a text that fits here.
    const QFontMetricsF metrics(lineFont(piece.line), this);
    return int(std::ceil(metrics.horizontalAdvance(piece.text))) + 2 + 2 * linePadding;
}

int TextBlockView::stackWidth(qreal *scale) const
{
    int widest = 0;
    for (const Piece &piece : allPieces())
        widest = std::max(widest, pieceWidth(piece));
    const int room = cardRect().width();
    if (scale)
        *scale = shrinksToFit() && widest > room && widest > 0 ? qreal(std::max(0, room)) / widest : 1.0;
    return std::min(widest, room);
}

QRect TextBlockView::cardRect() const
{
    return rect().adjusted(sideMargin, 0, -sideMargin, -m_bottomRoom);
}

QList<QRect> TextBlockView::lineRects() const
{
    const QRect card = cardRect();
    qreal scale = 1;
    const int width = stackWidth(&scale);
    const int stackLeft = card.left() + (card.width() - width) / 2;
    int y = card.top() + (card.height() - stackHeight()) / 2 + edgePadding;
    QList<QRect> rects;
    for (const Piece &piece : allPieces()) {
        const int pieceWidth = std::min(int(std::floor(this->pieceWidth(piece) * scale)), width);
        const int left = m_lineAlignment & Qt::AlignHCenter ? stackLeft + (width - pieceWidth) / 2 : stackLeft;
        const int padding = int(std::floor(linePadding * scale));
        rects.append(QRect(left + padding, y, std::max(0, pieceWidth - 2 * padding), lineHeight));
        y += lineHeight + lineSpacing;
    }
    return rects;
}

QSize TextBlockView::sizeHint() const
{
    int widest = 0;
    for (const Piece &piece : allPieces())
        widest = std::max(widest, pieceWidth(piece));
    return QSize(widest + 2 * sideMargin, stackHeight() + m_bottomRoom);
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
    qreal scale = 1;
    stackWidth(&scale);
    const QList<QRect> rects = lineRects();
    const QList<Piece> &shown = allPieces();
    for (int i = 0; i < rects.size(); ++i) {
        QFont font = lineFont(shown.at(i).line);
        if (scale < 1)
            font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
        p.setFont(font);
        // A piece taller than its frame is cut to it; one too wide ends in "…".
        p.save();
        p.setClipRect(rects.at(i));
        if (!linesAreOneText() || !drawInItsText(p, shown.at(i), rects.at(i))) {
            const QString text = p.fontMetrics().elidedText(shown.at(i).text, Qt::ElideRight, rects.at(i).width());
            p.drawText(rects.at(i), int(Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextSingleLine, text);
        }
        p.restore();
    }
}

bool TextBlockView::drawInItsText(QPainter &painter, const Piece &piece, const QRect &rect) const
{
    if (piece.start < 0 || piece.text.isEmpty())
        return false;
    // The lines joined as the PDF's letterhead joins them, laid out in the
    // piece's font with the PDF's options, broken so one line holds the piece.
    QTextLayout layout(m_texts.join(QChar(QChar::LineSeparator)), painter.font(), painter.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::optional<QTextLine> shown;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid() || line.textStart() > piece.start)
            break;
        if (line.textStart() == piece.start) {
            line.setNumColumns(int(piece.text.size()));
            shown = line;
            break;
        }
        line.setNumColumns(piece.start - line.textStart());
    }
    layout.endLayout();
    // The line may hold the space or line separator after the piece too.
    if (!shown || shown->textLength() < piece.text.size() ||
        !layout.text()
             .mid(piece.start + piece.text.size(), shown->textLength() - piece.text.size())
             .trimmed()
             .isEmpty())
        return false;
    shown->draw(&painter, QPointF(rect.left(), rect.top() + (rect.height() - shown->height()) / 2 - shown->y()));
    return true;
}
