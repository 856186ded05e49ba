#pragma once

#include "SubtitleTableViewCell.h"

// The cell of the completion list: always in the subtitle style, its two
// labels showing text with the matching parts marked.
class SuggestedCompletionTableViewCell : public SubtitleTableViewCell {
    Q_OBJECT
public:
    explicit SuggestedCompletionTableViewCell(QWidget *parent = nullptr);

    static QString reuseID() { return QStringLiteral("SuggestedCompletionTableViewCellReuseID"); }
};
