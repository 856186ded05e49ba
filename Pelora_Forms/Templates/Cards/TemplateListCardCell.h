#pragma once

#include "TemplateCardBase.h"

// One template in the template list: its name (the second line is the
// row's inputType, empty for a template).
class TemplateListCardCell : public TemplateCardBase {
    Q_OBJECT
public:
    explicit TemplateListCardCell(QWidget *parent = nullptr);

protected:
    QString titleText(const Tavrix::ListUIModel &row) const override;
    QString messageText(const Tavrix::ListUIModel &row) const override;
};
