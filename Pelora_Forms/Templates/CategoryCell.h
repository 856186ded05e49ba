#pragma once

#include "PeloraGridModel.h"
#include "TessaryDynamicDataCell.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

// A tile of the forms dashboard: a template name (or "All Forms") and the
// number of forms saved from it. It has no buttons and reports nothing.
class CategoryCell : public QWidget, public Tessary::DynamicDataCell<PeloraGridModel> {
    Q_OBJECT
public:
    explicit CategoryCell(QWidget *parent = nullptr);
    ~CategoryCell() override;

    // Shows the model's templateName and count; an absent model or field
    // leaves its label empty.
    void configure(const std::optional<PeloraGridModel> &model) override;

    QPointer<QWidget> containerView;
    QPointer<QLabel> lblCategory;
    QPointer<QLabel> lblCount;
    QPointer<QLabel> imgView;

private:
    void setUpTile();
};
