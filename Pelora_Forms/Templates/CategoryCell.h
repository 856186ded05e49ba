#pragma once

#include "DashboardTileCell.h"

// A tile of the forms dashboard: a template name (or "All Forms") and the
// number of forms saved from it. It has no buttons and reports nothing.
class CategoryCell : public DashboardTileCell {
    Q_OBJECT
public:
    explicit CategoryCell(QWidget *parent = nullptr);
    ~CategoryCell() override;

    // Shows the model's templateName and count; an absent model or field
    // leaves its label empty.
    void configure(const std::optional<PeloraGridModel> &model) override;
};
