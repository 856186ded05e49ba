/*
 * Gives the completion cell HighlightedTextLabels as both labels, so that setTitle and setSubtitle
 * can pass on the ranges to mark.
 */
#include "SuggestedCompletionTableViewCell.h"

#include "HighlightedTextLabel.h"

SuggestedCompletionTableViewCell::SuggestedCompletionTableViewCell(QWidget *parent)
    : SubtitleTableViewCell(reuseID(), new HighlightedTextLabel, new HighlightedTextLabel, parent)
{
}

HighlightedTextLabel *SuggestedCompletionTableViewCell::titleLabel() const
{
    // The cast holds because this class's constructor puts a HighlightedTextLabel in each place.
    return static_cast<HighlightedTextLabel *>(textLabel());
}

HighlightedTextLabel *SuggestedCompletionTableViewCell::subtitleLabel() const
{
    return static_cast<HighlightedTextLabel *>(detailTextLabel());
}

void SuggestedCompletionTableViewCell::setTitle(const QString &text, const QList<TextRange> &highlightRanges)
{
    titleLabel()->setText(text, highlightRanges);
}

void SuggestedCompletionTableViewCell::setSubtitle(const QString &text, const QList<TextRange> &highlightRanges)
{
    subtitleLabel()->setText(text, highlightRanges);
}
