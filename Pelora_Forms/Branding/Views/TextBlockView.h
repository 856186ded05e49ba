#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "Themeable.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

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
    QRect cardRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Bound to the theme and the four lines, which must outlive the block.
    TextBlockView(CurrentValueSubject<Themeable> &theme, const std::vector<CurrentValueSubject<QString> *> &lines,
                  Qt::Alignment lineAlignment, QWidget *parent);

    // The font of line 0 to 3.
    virtual QFont lineFont(int line) const = 0;
    // The pieces line 0 to 3 is shown in, one under another: by default the
    // whole text, which ends in "…" when it is wider than the card.
    virtual QStringList pieces(int line, const QString &text) const;
    // Whether pieces wider than the card make the whole block's text
    // smaller, so that all of it shows, instead of ending in "…".
    virtual bool shrinksToFit() const { return false; }
    // Whether the four lines are one text, set as the PDF sets them: then
    // the lines around a piece decide which way its neutral characters go
    // (a right-to-left line's full stop stands at its left end when the next
    // line is right-to-left too). Otherwise each piece is a text of its own.
    virtual bool linesAreOneText() const { return false; }
    // The pieces are to be asked for again (what they depend on changed).
    void piecesChanged();
    virtual QColor textColor() const = 0;
    virtual void paintCard(QPainter &painter, const QRect &card) const = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    struct Piece {
        int line;
        QString text;
        // Where the piece starts in the four lines joined by line
        // separators; -1 when it is not found there.
        int start = -1;
    };
    // Draws a piece as the line of the joined text that holds just it.
    bool drawInItsText(QPainter &painter, const Piece &piece, const QRect &rect) const;
    const QList<Piece> &allPieces() const;
    int stackHeight() const;
    int pieceWidth(const Piece &piece) const;
    // The widest piece, and what the text is scaled by to fit the card.
    int stackWidth(qreal *scale = nullptr) const;

    Themeable m_theme;
    QStringList m_texts;
    mutable std::optional<QList<Piece>> m_pieces;
    Qt::Alignment m_lineAlignment;
    int m_bottomRoom = 0;
    std::vector<Cancellable> m_bindings;
};
