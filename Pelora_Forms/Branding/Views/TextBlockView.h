#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"
#include "Themeable.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QPainter;

// What the letterhead block and the stamp drawing share: four lines of text,
// each in a frame 24 points high (cut to it), 5 points above the first and
// below the last, the default spacing between them, on a card that takes
// the whole view less 10 points at the left and right; the lines sit
// centred on the card. The block follows the theme and the four texts it is
// bound to as they change. One paintEvent draws both the preview and the
// picture a snapshot stores.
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

    // Where each line's text is drawn, in this view, as laid out now, and
    // in which font (line 0 to 3).
    QList<QRect> lineRects() const;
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
    virtual QColor textColor() const = 0;
    virtual void paintCard(QPainter &painter, const QRect &card) const = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    int stackHeight() const;
    int lineWidth(int line) const;

    Themeable m_theme;
    QStringList m_texts;
    Qt::Alignment m_lineAlignment;
    int m_bottomRoom = 0;
    std::vector<Cancellable> m_bindings;
};
