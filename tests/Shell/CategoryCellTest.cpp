/*
 * Tests of CategoryCell. They check that configure fills the name and count labels from a grid
 * model's template name and count. They check that a shown cell draws an app-blue card with a
 * white icon and white count text. They also check that cells placed in a Tessary grid pass a
 * click on a child label up to the grid's selectedCallback. A small in-memory model list feeds the
 * grid a fixed set of tiles.
 */
#include "CategoryCell.h"
#include "Color.h"
#include "GridView.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace {

// Builds a model with the fixed identifier "PeloraGridModel". Each optional field is passed
// through as given, so a case can leave any of them empty.
PeloraGridModel tile(std::optional<QString> name, std::optional<QString> templateName, std::optional<QString> count)
{
    return PeloraGridModel{QStringLiteral("PeloraGridModel"), std::move(name), std::move(templateName),
                           std::move(count)};
}

// Serves the grid whatever list `tiles` holds. setOutputModel replaces the whole list rather than
// merging into it.
class TileList : public Tessary::GridViewModelProtocol<PeloraGridModel> {
public:
    std::optional<QList<PeloraGridModel>> outputModel() const override { return tiles; }
    void setOutputModel(std::optional<QList<PeloraGridModel>> list) override { tiles = std::move(list); }
    std::optional<QList<PeloraGridModel>> tiles;
};

} // namespace

TEST(CategoryCell, ShowsTheTemplateNameAndCountOfItsTile)
{
    struct Case {
        const char *what;
        std::optional<PeloraGridModel> model;
        QString category;
        QString count;
    };
    const Case cases[] = {
        {"a tile", tile(std::nullopt, "Inspection", "3"), "Inspection", "3"},
        {"no model", std::nullopt, "", ""},
        {"name but no template name", tile("Name", std::nullopt, "7"), "", "7"},
        {"no count", tile(std::nullopt, "All Forms", std::nullopt), "All Forms", ""},
    };
    CategoryCell cell;
    for (const Case &c : cases) {
        // A full tile is configured first so each case proves that configure clears a label it has
        // no value for. For example, the "no model" case expects both labels empty, not "previous"
        // and "99".
        cell.configure(tile(std::nullopt, "previous", "99"));
        cell.configure(c.model);
        EXPECT_EQ(cell.lblCategory->text(), c.category) << c.what;
        EXPECT_EQ(cell.lblCount->text(), c.count) << c.what;
    }
    // Configuring alone is expected to leave buttonPressedAction unset.
    EXPECT_FALSE(cell.buttonPressedAction);
}

TEST(CategoryCell, IsAWhiteOnAppColourCardWithAWhiteIcon)
{
    CategoryCell cell;
    cell.resize(171, 136);
    cell.configure(tile(std::nullopt, "Inspection", "3"));
    cell.show();
    settleUi();
    const QImage image = cell.grab().toImage();
    const QRect card = cell.containerView->geometry();
    // A spot of the card away from text and icon.
    EXPECT_EQ(image.pixelColor(card.right() - 8, card.center().y()), appBlueColor());
    const QImage icon = cell.imgView->pixmap().toImage();
    bool whiteIcon = false;
    // Judges the icon by its first fully opaque pixel only. The inner break ends the row, and the
    // `!whiteIcon` condition then ends the scan, so one white pixel passes and a non-white first
    // opaque pixel fails.
    for (int y = 0; y < icon.height() && !whiteIcon; ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (icon.pixelColor(x, y).alpha() == 255) {
                whiteIcon = icon.pixelColor(x, y) == QColor(Qt::white);
                break;
            }
    EXPECT_TRUE(whiteIcon);
    const QImage count = cell.lblCount->grab().toImage();
    bool whiteText = false;
    // Any single white pixel in the grabbed count label counts as white text, so anti-aliased
    // edges don't matter.
    for (int y = 0; y < count.height(); ++y)
        for (int x = 0; x < count.width(); ++x)
            whiteText = whiteText || count.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(whiteText);
}

TEST(CategoryCell, FillsAGridAndItsTapsReachTheGrid)
{
    auto tiles = std::make_shared<TileList>();
    tiles->tiles = QList<PeloraGridModel>{tile(std::nullopt, "All Forms", "2"), tile(std::nullopt, "Inspection", "1")};
    Tessary::Tessary<CategoryCell, PeloraGridModel> grid(tiles);
    grid.resize(390, 600);
    grid.show();
    grid.loadViewIfNeeded();
    settleUi();
    ASSERT_EQ(grid.numberOfItems(), 2);
    EXPECT_EQ(grid.cellAt(1)->lblCategory->text(), "Inspection");
    std::optional<PeloraGridModel> tapped;
    grid.selectedCallback = [&](const std::optional<PeloraGridModel> &t) { tapped = t; };
    // The click lands on the count label, not the cell, so the tap must travel from a child label
    // to the grid's selection.
    QTest::mouseClick(grid.cellAt(1)->lblCount, Qt::LeftButton);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->templateName, "Inspection");
}
