#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "Themeable.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

// What the letterhead block and the stamp drawing share: four lines of text,
// each in a frame 24 points high (cut to it), 5 points above the first and
// below the last, the default spacing between them, on a card that takes
// the whole view less 10 points at the left and right; the lines sit
// centred on the card. A block may show a line in several pieces, one frame
// each (the letterhead wraps its lines as its PDF does). The block follows
// the theme and the four texts it is bound to as they change. One
// paintEvent draws both the preview and the picture a snapshot stores.
class TextBlockView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideMargin = 10;
    static constexpr int lineHeight = 24;
    static constexpr int lineSpacing = 8;
    static constexpr int edgePadding = 5;
    static constexpr int linePadding = 10;

    const Themeable &theme() const { return m_theme; }
    QStringList texts() const { return m_texts; }
    // Room kept free under the card, for its shadow in a preview; none in a snapshot.
    void setBottomRoom(int points);

    // Where each piece of each line is drawn, in this view, as laid out now
    // (one rectangle per line when no line is shown in pieces).
    QList<QRect> lineRects() const;
    // The text of each rectangle of lineRects().
    QStringList shownPieces() const;
    // The font line 0 to 3 is drawn in.
    QFont fontOfLine(int line) const { return lineFont(line); }
    // The font the piece of each rectangle of lineRects() is drawn in:
    // smaller than its line's when the block shrinks its text to fit.
    QList<QFont> shownFonts() const;
    QRect cardRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Bound to the theme and the four lines, which must outlive the block.
    TextBlockView(CurrentValueSubject<Themeable> &theme, const std::vector<CurrentValueSubject<QString> *> &lines,
                  Qt::Alignment lineAlignment, QWidget *parent);

    // The font of line 0 to 3.
    virtual QFont lineFont(int line) const = 0;
    // Part of a line's text: where it starts and how many characters it has.
    struct Span {
        int start;
        int length;
    };
    // The pieces line 0 to 3 is shown in, one under another: by default the
    // whole text, which ends in "…" when it is wider than the card.
    virtual QList<Span> pieces(int line, const QString &text) const;
    // Whether pieces wider than the card make the whole block's text
    // smaller, so that all of it shows, instead of ending in "…".
    virtual bool shrinksToFit() const { return false; }
    // Whether each piece is set as the PDF sets it: as a line of its
    // paragraph (the typed line it is part of), in the direction of that
    // paragraph's first strong character. Otherwise each piece is a text of
    // its own, drawn left to right.
    virtual bool setsPiecesInTheirParagraphs() const { return false; }
    // The pieces are to be asked for again (what they depend on changed).
    void piecesChanged();
    virtual QColor textColor() const = 0;
    virtual void paintCard(QPainter &painter, const QRect &card) const = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    struct Piece {
        int line;
        QString text;
        // Where the piece starts in its line's text.
        int start = 0;
    };
    // How the pieces fit a card of a width: the scale of the text (1 when
    // it fits as it is) and each piece's frame width, both as drawn.
    struct Fit {
        int room = -1;
        qreal scale = 1;
        QList<int> widths;
    };
    const QList<Piece> &allPieces() const;
    const Fit &fit() const;
    QFont pieceFont(const Piece &piece, qreal scale) const;
    // The piece as one line of its paragraph (the layout's last line), broken
    // where the piece and the next one start; none when nothing of the piece
    // is left to its own line.
    std::unique_ptr<QTextLayout> paragraphLayout(const Piece &piece, const QFont &font) const;
    // The width of the piece's text in font, as it is drawn.
    qreal pieceAdvance(const Piece &piece, const QFont &font) const;
    // The frame widths of the pieces with the text at scale.
    QList<int> frameWidths(qreal scale) const;
    int stackHeight() const;
    // The widest frame, at most the card's width.
    int stackWidth() const;

    Themeable m_theme;
    QStringList m_texts;
    mutable std::optional<QList<Piece>> m_pieces;
    mutable std::optional<Fit> m_fit;
    // The widest frame with the text at its own size.
    mutable std::optional<int> m_naturalWidth;
    Qt::Alignment m_lineAlignment;
    int m_bottomRoom = 0;
    std::vector<Cancellable> m_bindings;
};
