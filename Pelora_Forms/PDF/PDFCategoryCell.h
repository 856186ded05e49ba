#pragma once

#include "DashboardTileCell.h"
#include "PopoverMenu.h"

#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

class ViewController;

// A tile of the PDF dashboard: a PDF folder's name and how many PDFs it
// holds. Its more button opens a menu to share the folder or, after a
// confirmation, delete it and tell the dashboard through the grid store.
class PDFCategoryCell : public DashboardTileCell {
    Q_OBJECT
public:
    explicit PDFCategoryCell(QWidget *parent = nullptr);
    ~PDFCategoryCell() override;

    // Title: the folder name followed by " PDF", or the "All PDFs" text as
    // it is; count: the model's count. Keeps the model in data.
    void configure(const std::optional<PeloraGridModel> &model) override;

    void moreAction();
    void shareTapAction();
    void deleteTapAction();

    std::optional<PeloraGridModel> data;
    std::unique_ptr<PopoverMenu> popover;
    QPointer<QPushButton> moreButton;

private:
    void setUpTile();
    void confirmDeletion(const std::optional<PeloraGridModel> &folder);
    ViewController *presenter() const;
};
