#include "SubtitleTableViewCell.h"

#include "UiAppearance.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SubtitleTableViewCell::SubtitleTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(this)), m_detail(new QLabel(this))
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
    QPalette grey = m_detail->palette();
    grey.setColor(QPalette::WindowText, UiAppearance::secondaryTextColor());
    m_detail->setPalette(grey);
    for (QLabel *label : {m_title, m_detail}) {
        label->setTextFormat(Qt::PlainText);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
    }
}

void SubtitleTableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(UiAppearance::separatorColor());
    p.drawLine(16, height() - 1, width(), height() - 1);
}
