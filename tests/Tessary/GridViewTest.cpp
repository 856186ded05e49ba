/*
 * Tests the Tessary grid by placing it, with a recording cell and an in-memory view model, in a
 * 390 by 700 host screen. The tests check which cells the grid builds, how it lays them out, how
 * taps and keys reach them, and how reloads reuse cells. SetUp clears the cell's static log and
 * construction count, so each test sees only the configure calls and cells of its own run.
 * ListViewModel only holds the optional list and hands it back, so a test can change it and then
 * call reloadGrid.
 */
#include "GridView.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The smallest model that meets GridUIModel: encode writes both fields to JSON and decode reads
// them back.
struct TestTile {
    std::optional<QString> identifier = QStringLiteral("TestTile");
    QString title;

    QJsonObject encode() const { return {{"identifier", identifier.value_or(QString())}, {"title", title}}; }
    static std::optional<TestTile> decode(const QJsonObject &object)
    {
        // Never returns nullopt; absent keys read as empty strings, so a missing identifier
        // becomes an engaged optional holding an empty string.
        return TestTile{object.value("identifier").toString(), object.value("title").toString()};
    }
};

struct NotATile {
    QString title;
};

static_assert(Tessary::GridUIModel<TestTile>);
// NotATile has the title but no encode or decode, and the concept must reject it.
static_assert(!Tessary::GridUIModel<NotATile>);

// Records every configure call; a label fills the cell and a button sits in
// its corner, as in the app's tiles.
class RecordingCell : public QWidget, public Tessary::DynamicDataCell<TestTile> {
public:
    // The button is added first and the label with stretch 1, so the label fills the height the
    // button leaves; made counts every construction so tests can tell a reused cell from a new
    // one.
    explicit RecordingCell(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(this);
        button = new QPushButton(QStringLiteral("..."), this);
        layout->addWidget(button);
        layout->addWidget(label, 1);
        ++made;
    }
    void configure(const std::optional<TestTile> &tile) override
    {
        configured.append(tile ? tile->title : QStringLiteral("<none>"));
        label->setText(tile ? tile->title : QString());
    }

    QLabel *label;
    QPushButton *button;
    // Static, so one log is shared by every cell and outlives each test, which is why SetUp clears
    // it.
    static inline QStringList configured;
    static inline int made = 0;
};

class ListViewModel : public Tessary::GridViewModelProtocol<TestTile> {
public:
    explicit ListViewModel(std::optional<QList<TestTile>> tiles) : m_tiles(std::move(tiles)) {}
    std::optional<QList<TestTile>> outputModel() const override { return m_tiles; }
    void setOutputModel(std::optional<QList<TestTile>> tiles) override { m_tiles = std::move(tiles); }

private:
    std::optional<QList<TestTile>> m_tiles;
};

std::shared_ptr<ListViewModel> tilesNamed(const QStringList &titles)
{
    QList<TestTile> tiles;
    for (const QString &title : titles)
        tiles.append(TestTile{std::nullopt, title});
    // Every tile has no identifier, so the tiles differ only by title.
    return std::make_shared<ListViewModel>(tiles);
}

using Grid = Tessary::Tessary<RecordingCell, TestTile>;

// The grid embedded as a child screen of a phone-sized screen, as the
// dashboards embed it.
class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingCell::configured.clear();
        RecordingCell::made = 0;
    }
    void embed(std::shared_ptr<ListViewModel> viewModel)
    {
        // The host owns the grid: adding it to the host's layout parents it to the host, so the
        // raw grid pointer dies with host.
        host = std::make_unique<ViewController>();
        host->resize(390, 700);
        grid = new Grid(std::move(viewModel));
        host->addChildViewController(grid);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        host->show();
        // Shown and settled before returning, so layout and the first configure pass have run
        // before any assertion.
        settleUi();
    }
    QStringList shownTitles() const
    {
        QStringList out;
        // Reads the label each cell displays, not the configure log, so it shows what is on screen
        // after reuse.
        for (int i = 0; i < grid->numberOfItems(); ++i)
            out.append(grid->cellAt(i)->label->text());
        return out;
    }

    std::unique_ptr<ViewController> host;
    Grid *grid = nullptr;
};

} // namespace

// The titles are out of case-sensitive order ("Zed" would sort before "a"), so matching the given
// order shows the grid keeps list order and does not sort.
TEST_F(GridViewTest, ShowsOneCellPerTileInListOrderEachConfiguredWithItsTile)
{
    embed(tilesNamed({"All Forms", "B", "a", "b", "Zed"}));
    ASSERT_EQ(grid->numberOfItems(), 5);
    EXPECT_EQ(RecordingCell::configured, QStringList({"All Forms", "B", "a", "b", "Zed"}));
    EXPECT_EQ(shownTitles(), QStringList({"All Forms", "B", "a", "b", "Zed"}));

    // Reading order, two per row at phone width: 0 1 / 2 3 / 4.
    const auto at = [&](int i) { return grid->cellAt(i)->geometry(); };
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(at(0).top(), at(1).top());
    EXPECT_LT(at(0).right(), at(1).left());
    EXPECT_GT(at(2).top(), at(0).bottom());
    EXPECT_EQ(at(2).left(), at(0).left());
    EXPECT_GT(at(4).top(), at(2).bottom());
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(grid->cellAt(i)->isVisible());
        EXPECT_GT(at(i).width(), 150);
        // Integer arithmetic: a cell 170 wide must be at least 127 high.
        EXPECT_GE(at(i).height(), at(i).width() * 3 / 4); // square-ish
    }
}

// After the last resize to 1400, cell 6 sharing a top edge with cell 0 shows all seven tiles sit
// in one row.
TEST_F(GridViewTest, WiderWindowsGetMoreColumnsAndTilesStayInsideTheGrid)
{
    embed(tilesNamed({"1", "2", "3", "4", "5", "6", "7"}));
    const auto widthFor = [&](int width) {
        host->resize(width, 700);
        settleUi();
        return grid->columnCount();
    };
    EXPECT_EQ(widthFor(390), 2);
    EXPECT_GE(widthFor(800), 4);
    EXPECT_GE(widthFor(1400), 7);
    // Taken after the 1400-wide resize, so every cell must fit horizontally inside the viewport at
    // that width.
    const QRect visible = grid->scrollView()->viewport()->rect();
    for (int i = 0; i < grid->numberOfItems(); ++i) {
        const QRect cell = grid->cellAt(i)->geometry();
        EXPECT_GE(cell.left(), visible.left());
        EXPECT_LE(cell.right(), visible.right());
    }
    EXPECT_EQ(grid->cellAt(6)->geometry().top(), grid->cellAt(0)->geometry().top());
}

// At two per row, 30 tiles make 15 rows, taller than the 700-high host, so only a vertical scroll
// range may appear.
TEST_F(GridViewTest, ManyTilesScrollVertically)
{
    QStringList titles;
    for (int i = 0; i < 30; ++i)
        titles.append(QString::number(i));
    embed(tilesNamed(titles));
    QScrollArea *scroll = grid->scrollView();
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

// The callback gets the clicked cell's tile, whether the click lands on the cell or on its label,
// and calls arrive in click order.
TEST_F(GridViewTest, ATapCallsTheCallbackWithTheTappedTile)
{
    embed(tilesNamed({"All Forms", "Inspection", "Invoice"}));
    QStringList tapped;
    grid->selectedCallback = [&](const std::optional<TestTile> &tile) {
        tapped.append(tile ? tile->title : QStringLiteral("<none>"));
    };
    QTest::mouseClick(grid->cellAt(1), Qt::LeftButton);
    QTest::mouseClick(grid->cellAt(2)->label, Qt::LeftButton); // on the cell's text
    QTest::mouseClick(grid->cellAt(0), Qt::LeftButton);
    EXPECT_EQ(tapped, QStringList({"Inspection", "Invoice", "All Forms"}));

    // A control inside the cell keeps its own clicks.
    QTest::mouseClick(grid->cellAt(1)->button, Qt::LeftButton);
    // Pressed on a tile, released outside it: no tap.
    QTest::mousePress(grid->cellAt(0), Qt::LeftButton);
    // The release point lies outside cell 0, so the press does not count as a tap.
    QTest::mouseRelease(grid->cellAt(0), Qt::LeftButton, {}, QPoint(-20, -20));
    // From the keyboard; a held key taps once.
    QTest::keyClick(grid->cellAt(2), Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as auto-repeat; the three repeats add nothing, so the
        // keyboard adds just one "Invoice".
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(grid->cellAt(2), &repeat);
    }
    EXPECT_EQ(tapped, QStringList({"Inspection", "Invoice", "All Forms", "Invoice"}));
}

// setViewModel alone changes nothing on screen. Reload keeps cell 0 as the same object and deletes
// the third cell, which the QPointer shows by going null.
TEST_F(GridViewTest, ANewViewModelShowsAfterReloadAndCellsAreReusedAddedOrDropped)
{
    embed(tilesNamed({"A", "B", "C"}));
    QPointer<RecordingCell> first = grid->cellAt(0);
    QPointer<RecordingCell> third = grid->cellAt(2);

    auto next = tilesNamed({"X", "Y"});
    grid->setViewModel(next);
    EXPECT_EQ(grid->viewModel(), next);
    EXPECT_EQ(shownTitles(), QStringList({"A", "B", "C"})); // nothing changes before the reload
    RecordingCell::configured.clear();
    grid->reloadGrid();
    settleUi();
    EXPECT_EQ(shownTitles(), QStringList({"X", "Y"}));
    EXPECT_EQ(RecordingCell::configured, QStringList({"X", "Y"}));
    EXPECT_EQ(grid->cellAt(0), first.data());
    EXPECT_TRUE(third.isNull());

    // Reload re-reads the current view model's list.
    next->setOutputModel(QList<TestTile>{{std::nullopt, "P"}, {std::nullopt, "Q"}, {std::nullopt, "R"}});
    grid->reloadGrid();
    EXPECT_EQ(shownTitles(), QStringList({"P", "Q", "R"}));
    // Three cells are built at embed, the reload to two keeps two of them, and the reload to three
    // builds one: 3 + 1 = 4.
    EXPECT_EQ(RecordingCell::made, 4);

    QString tapped;
    grid->selectedCallback = [&](const std::optional<TestTile> &tile) { tapped = tile->title; };
    QTest::mouseClick(grid->cellAt(2), Qt::LeftButton);
    EXPECT_EQ(tapped, "R");

    // A view model with no list and one with an empty list must both give zero items and a
    // zero-height content widget.
    for (const auto &empty : {std::optional<QList<TestTile>>(), std::optional<QList<TestTile>>(QList<TestTile>())}) {
        grid->setViewModel(std::make_shared<ListViewModel>(empty));
        grid->reloadGrid();
        settleUi();
        EXPECT_EQ(grid->numberOfItems(), 0);
        EXPECT_EQ(grid->scrollView()->widget()->height(), 0);
    }
}

// The tapped cell, index 2, is dropped by the reload run inside its own callback; the tap must
// still count once and leave only "A".
TEST_F(GridViewTest, ATapWhoseCallbackReloadsTheGridWithFewerTilesIsSafe)
{
    embed(tilesNamed({"A", "B", "C"}));
    int taps = 0;
    grid->selectedCallback = [&](const std::optional<TestTile> &) {
        ++taps;
        grid->setViewModel(tilesNamed({"A"}));
        grid->reloadGrid();
    };
    QTest::mouseClick(grid->cellAt(2), Qt::LeftButton);
    settleUi();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(shownTitles(), QStringList({"A"}));
}

TEST_F(GridViewTest, ACallbackThatIsUnsetOrAGridReloadedBeforeItLoadsDoesNoHarm)
{
    // This local grid hides the fixture member, which stays null here; this grid is never
    // embedded.
    auto grid = std::make_unique<Grid>(tilesNamed({"A", "B"}));
    // Reloading before load already counts and configures both tiles.
    grid->reloadGrid(); // before it is embedded
    EXPECT_EQ(grid->numberOfItems(), 2);
    grid->loadViewIfNeeded();
    EXPECT_EQ(RecordingCell::configured, QStringList({"A", "B"})); // loading didn't configure again
    grid->resize(390, 500);
    grid->show();
    settleUi();
    QTest::mouseClick(grid->cellAt(0), Qt::LeftButton); // no callback set
    // A grid with a null view model must load and show zero items.
    Grid empty(nullptr);
    empty.loadViewIfNeeded();
    EXPECT_EQ(empty.numberOfItems(), 0);
}

TEST_F(GridViewTest, ArrowKeysMoveTheFocusOverTheTilesInTheirRowsAndColumns)
{
    // Two per row: 0 1 / 2 3 / 4.
    embed(tilesNamed({"0", "1", "2", "3", "4"}));
    // Without an active window, setFocus and focusWidget would not track the cells.
    QApplication::setActiveWindow(host.get());
    grid->cellAt(0)->setFocus(Qt::TabFocusReason);
    // Each step is sent to the current focus, so every expected index depends on the steps before
    // it: Right from 1 wraps to 2, Left from 2 wraps to 1, Down from 3 lands on 4, and keys at an
    // edge stay put.
    const struct {
        Qt::Key key;
        int focused;
    } steps[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 2},
        {Qt::Key_Left, 1},  {Qt::Key_Down, 3},  {Qt::Key_Down, 4}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0},
        {Qt::Key_Up, 0},    {Qt::Key_End, 4},   {Qt::Key_Right, 4},
    };
    for (const auto &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // The key and the target are printed to name the failing step.
        EXPECT_EQ(QApplication::focusWidget(), grid->cellAt(step.focused)) << step.key << " to " << step.focused;
    }
    // The tiles read as buttons.
    EXPECT_EQ(grid->cellAt(0)->property("accessibleRole").toInt(), static_cast<int>(QAccessible::Button));
}
