#include "CategoryCell.h"

#include "DashboardTileLayout.h"
#include "GridUIModel.h"

static_assert(Tessary::GridUIModel<PeloraGridModel>);

CategoryCell::CategoryCell(QWidget *parent) : QWidget(parent)
{
    setUpTile();
}

CategoryCell::~CategoryCell() = default;

void CategoryCell::setUpTile()
{
    const DashboardTileLayout::Parts parts = DashboardTileLayout::build(this, QStringLiteral("category"));
    containerView = parts.containerView;
    lblCategory = parts.lblCategory;
    lblCount = parts.lblCount;
    imgView = parts.imgView;
}

void CategoryCell::configure(const std::optional<PeloraGridModel> &model)
{
    lblCategory->setText(model ? model->templateName.value_or(QString()) : QString());
    lblCount->setText(model ? model->count.value_or(QString()) : QString());
}
