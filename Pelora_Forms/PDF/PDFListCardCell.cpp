#include "PDFListCardCell.h"

#include <algorithm>

PDFListCardCell::PDFListCardCell(QWidget *parent) : ListCardBaseCell(QStringLiteral("pdf"), 0, parent)
{
    setObjectName(QStringLiteral("PDFListCardCell"));
    // The content view stays clear: only the card is drawn, and a selected
    // row shows no highlight of its own.
    setAutoFillBackground(false);
}

void PDFListCardCell::configure(const std::shared_ptr<Tavrix::ListUIModel> &row)
{
    if (!row)
        return;
    showTexts(row->name.value_or(QString()), row->inputType.value_or(QString()));
}

QSize PDFListCardCell::sizeHint() const
{
    // Margins, the card's padding and the icon at the least.
    const QSize laidOut = QWidget::sizeHint();
    return QSize(laidOut.width(), std::max(laidOut.height(), 16 + 24 + iconSize));
}
