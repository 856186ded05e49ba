/*
 * Lays out a list row as a 17-pixel title over a 13-pixel grey detail line in a padded column,
 * with a separator painted along its bottom. The public constructor hands two ElidedLabels to the
 * protected one, which a subclass calls with its own label kind; the layout makes the cell their
 * parent.
 */
#include "SubtitleTableViewCell.h"

#include "ElidedLabel.h"
#include "UiAppearance.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SubtitleTableViewCell::SubtitleTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    // A name or address too long for the row ends in "…", whole in its tooltip.
    : SubtitleTableViewCell(reuseIdentifier, new ElidedLabel, new ElidedLabel, parent)
{
}

SubtitleTableViewCell::SubtitleTableViewCell(const QString &reuseIdentifier, ElidedLabel *title, ElidedLabel *detail,
                                             QWidget *parent)
    : QWidget(parent), m_title(title), m_detail(detail)
{
    setObjectName(reuseIdentifier);
    // Clicks go to the table the cell sits in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(2);
    m_title->setObjectName(QStringLiteral("textLabel"));
    m_detail->setObjectName(QStringLiteral("detailTextLabel"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(17);
    m_title->setFont(titleFont);
    QFont detailFont = m_detail->font();
    detailFont.setPixelSize(13);
    m_detail->setFont(detailFont);
    m_detail->setStyleSheet(QStringLiteral("color: %1;").arg(UiAppearance::secondaryTextColor().name()));
    for (QLabel *label : {m_title, m_detail}) {
        // Plain text, so a place name holding markup characters shows as typed.
        label->setTextFormat(Qt::PlainText);
        // Ignored width: a long text cannot widen the cell, and the label fits the row's width
        // instead.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
    }
}

void SubtitleTableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(UiAppearance::separatorColor());
    // From 16 pixels in, level with the text's margin, to the right edge, on the cell's last pixel
    // row (y = 59 for a 60-pixel row).
    p.drawLine(16, height() - 1, width(), height() - 1);
}
