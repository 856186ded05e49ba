/*
 * Specialises the shared text-block view for the letterhead: four bound texts, per-line fonts, the
 * theme's start colour for text and a plain white card. pieces splits each text where the PDF
 * letterhead layout breaks it, so the preview wraps as the PDF does.
 */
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

QList<TextBlockView::Span> CompanyViewUI::pieces(int, const QString &text) const
{
    // Each of the four texts starts a line of the PDF's letterhead.
    const PDFTextBlock block = PDFTableLayout::letterheadBlock(text);
    if (block.lineCount() == 0)
        return {Span{0, 0}};
    QList<Span> lines;
    for (int i = 0; i < block.lineCount(); ++i) {
        int end = block.lineEnd(i);
        while (end > block.lineStart(i) && text.at(end - 1).isSpace())
            --end;
        lines.append(Span{block.lineStart(i), end - block.lineStart(i)});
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
