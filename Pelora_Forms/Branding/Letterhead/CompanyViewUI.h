#pragma once

#include "TextBlockView.h"

// The letterhead block: the company name (24 bold), two detail lines (22
// medium, 22 light) and the contact line (22 light) in the theme's text
// colour, left-aligned to one another and centred on a plain white card.
// Each line wraps where the PDF's letterhead wraps it and reads in the
// direction the PDF gives it, and a block too wide for its card shows
// smaller text rather than cutting any. Shown live on the letterhead screen
// and rendered into the stored picture.
class CompanyViewUI : public TextBlockView {
    Q_OBJECT
public:
    CompanyViewUI(CurrentValueSubject<Themeable> &theme, CurrentValueSubject<QString> &companyName,
                  CurrentValueSubject<QString> &companyDetail_1, CurrentValueSubject<QString> &companyDetail_2,
                  CurrentValueSubject<QString> &companyContact, QWidget *parent = nullptr);

protected:
    QFont lineFont(int line) const override;
    QList<Span> pieces(int line, const QString &text) const override;
    bool shrinksToFit() const override { return true; }
    bool setsPiecesInTheirParagraphs() const override { return true; }
    QColor textColor() const override;
    void paintCard(QPainter &painter, const QRect &card) const override;
};
