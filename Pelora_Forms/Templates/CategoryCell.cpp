/*
 * Fills a dashboard tile from a PeloraGridModel; the static_assert stops the build if that type no
 * longer meets the GridUIModel requirement.
 */
#include "CategoryCell.h"

#include "GridUIModel.h"

static_assert(Tessary::GridUIModel<PeloraGridModel>);

CategoryCell::CategoryCell(QWidget *parent) : DashboardTileCell(QStringLiteral("category"), parent) {}

CategoryCell::~CategoryCell() = default;

void CategoryCell::configure(const std::optional<PeloraGridModel> &model)
{
    showTexts(model ? model->templateName.value_or(QString()) : QString(),
              model ? model->count.value_or(QString()) : QString());
}
