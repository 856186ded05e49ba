#pragma once

#include "SubtitleTableViewCell.h"
#include "TextRange.h"

#include <QList>

class HighlightedTextLabel;

// The cell of the completion list: always in the subtitle style, its two
// labels showing plain text with the matching parts marked in yellow.
class SuggestedCompletionTableViewCell : public SubtitleTableViewCell {
    Q_OBJECT
public:
    explicit SuggestedCompletionTableViewCell(QWidget *parent = nullptr);

    static QString reuseID() { return QStringLiteral("SuggestedCompletionTableViewCellReuseID"); }

    void setTitle(const QString &text, const QList<TextRange> &highlightRanges);
    void setSubtitle(const QString &text, const QList<TextRange> &highlightRanges);
    HighlightedTextLabel *titleLabel() const;
    HighlightedTextLabel *subtitleLabel() const;
};
