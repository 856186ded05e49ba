#pragma once

#include "Tavrix/DynamicDataCell.h"
#include "Tavrix/Model/ListUIModel.h"

#include <QPointer>
#include <QWidget>

class ElidedLabel;
class QLabel;

// One card of the PDF list: a rounded, shadowed panel in the app colour with
// a white PDF icon, the file name and a second line (the row's inputType,
// empty for a PDF). Long names end in "…" with the whole name as tooltip.
class PDFListCardCell : public QWidget, public Tavrix::DynamicDataCell<Tavrix::ListUIModel> {
    Q_OBJECT
public:
    explicit PDFListCardCell(QWidget *parent = nullptr);

    QPointer<QLabel> imgView;
    QPointer<ElidedLabel> messageLabel;
    QPointer<ElidedLabel> titleLabel;
    QPointer<QWidget> containerView;
    // Where the card's shadow falls; drawn by the card itself.
    QPointer<QWidget> shadowView;

    static constexpr int iconSize = 34;

    // Shows the row's name and inputType; no row changes nothing.
    void configure(const std::shared_ptr<Tavrix::ListUIModel> &row) override;

    QSize sizeHint() const override;

protected:
    void setUpCell();
};
