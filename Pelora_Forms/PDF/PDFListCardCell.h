#pragma once

#include "ListCardBaseCell.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QWidget>

// One card of the PDF list: a rounded, shadowed panel in the app colour with
// a white PDF icon, the file name and a second line (the row's inputType,
// empty for a PDF). Long names end in "…" with the whole name as tooltip.
class PDFListCardCell : public ListCardBaseCell {
    Q_OBJECT
public:
    explicit PDFListCardCell(QWidget *parent = nullptr);

    // Shows the row's name and inputType; no row changes nothing.
    void configure(const std::shared_ptr<Tavrix::ListUIModel> &row) override;

    QSize sizeHint() const override;
};
