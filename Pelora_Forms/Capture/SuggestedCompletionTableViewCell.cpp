#include "SuggestedCompletionTableViewCell.h"

#include <QLabel>

SuggestedCompletionTableViewCell::SuggestedCompletionTableViewCell(QWidget *parent)
    : SubtitleTableViewCell(reuseID(), parent)
{
    textLabel()->setTextFormat(Qt::RichText);
    detailTextLabel()->setTextFormat(Qt::RichText);
}
