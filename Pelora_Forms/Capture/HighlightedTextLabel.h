#pragma once

#include "ElidedLabel.h"
#include "TextRange.h"

#include <QColor>
#include <QList>

// A label of plain text with some stretches of it marked (a completion's
// matching letters): the text is cut with "…" like any ElidedLabel, and the
// marks are drawn behind what still shows of the stretches. text() is
// always the plain text, never markup.
class HighlightedTextLabel : public ElidedLabel {
    Q_OBJECT
public:
    explicit HighlightedTextLabel(QWidget *parent = nullptr);

    // text with ranges marked; ranges past the text's end are cut to it.
    void setText(const QString &text, const QList<TextRange> &ranges = {});
    QList<TextRange> highlightRanges() const { return text() == m_rangesText ? m_ranges : QList<TextRange>(); }

    // The marks' colour: yellow.
    static QColor highlightColor() { return QColor(255, 255, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TextRange> m_ranges;
    // The text the ranges belong to: text set another way drops them.
    QString m_rangesText;
};
