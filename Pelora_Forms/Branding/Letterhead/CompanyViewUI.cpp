#include "CompanyViewUI.h"

#include "PDFTableLayout.h"

#include <QPainter>

CompanyViewUI::CompanyViewUI(CurrentValueSubject<Themeable> &theme, CurrentValueSubject<QString> &companyName,
                             CurrentValueSubject<QString> &companyDetail_1,
                             CurrentValueSubject<QString> &companyDetail_2,
                             CurrentValueSubject<QString> &companyContact, QWidget *parent)
    : TextBlockView(theme, {&companyName, &companyDetail_1, &companyDetail_2, &companyContact}, Qt::AlignLeft, parent)
{
    setObjectName(QStringLiteral("CompanyViewUI"));
}

QFont CompanyViewUI::lineFont(int line) const
{
    QFont font;
    font.setPixelSize(line == 0 ? 24 : 22);
    font.setWeight(line == 0 ? QFont::Bold : line == 1 ? QFont::Medium : QFont::Light);
    return font;
}

QStringList CompanyViewUI::pieces(int, const QString &text) const
{
    // Each of the four texts starts a line of the PDF's letterhead.
    const PDFTextBlock block = PDFTableLayout::letterheadBlock(text);
    if (block.lineCount() == 0)
        return {QString()};
    QStringList lines;
    for (int i = 0; i < block.lineCount(); ++i) {
        QString line = text.mid(block.lineStart(i), block.lineEnd(i) - block.lineStart(i));
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

QColor CompanyViewUI::textColor() const
{
    return theme().gradientStart;
}

void CompanyViewUI::paintCard(QPainter &painter, const QRect &card) const
{
    painter.fillRect(card, Qt::white);
}
