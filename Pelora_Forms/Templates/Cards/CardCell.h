#pragma once

#include "TemplateCardBase.h"

// One row of a template on its rows screen: the row's title, marked when
// the row is mandatory, and its kind below.
class CardCell : public TemplateCardBase {
    Q_OBJECT
public:
    explicit CardCell(QWidget *parent = nullptr);

    // Put after the title of a mandatory row: a blank, a no-break space and
    // a combining asterisk above, a small star over the space.
    static QString mandatoryMark() { return QStringLiteral(" \u00A0\u20F0"); }

protected:
    QString titleText(const Tavrix::ListUIModel &row) const override;
    QString messageText(const Tavrix::ListUIModel &row) const override;
};
