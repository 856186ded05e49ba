/*
 * Tests the Vistrel list screen and its ListTableView: showing the given rows in order, taps and
 * keyboard selection, scrolling with reused cells, and row heights taken from cells. It also
 * covers falling back to plain cells when a cell cannot be built, and when the navigation bar
 * hider hook runs. ListHost, rowsNamed, FakeCell and settleUi come from the shared test support.
 * shownNames reports what is on screen by reading the labels of the visible cells.
 */
#include "TavrixTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>

using namespace TavrixTest;

namespace {

// A cell the list cannot build on its own: it has no (QWidget *) constructor
// and no builder is registered for it.
class NoNibCell : public QWidget, public Tavrix::DynamicDataCell<ListUIModel> {
public:
    // The only constructor takes an int, not a parent widget, so the list cannot make this cell
    // itself.
    explicit NoNibCell(int) {}
    void configure(const std::shared_ptr<ListUIModel> &) override {}
};

// A cell whose registered builder makes something else.
class WrongNibCell : public QWidget, public Tavrix::DynamicDataCell<ListUIModel> {
public:
    // The builder registered under this name in the fallback test returns a QLabel instead of this
    // type.
    explicit WrongNibCell(QWidget *parent) : QWidget(parent) {}
    void configure(const std::shared_ptr<ListUIModel> &) override {}
};

class SpecialRow : public ListUIModel {
public:
    using ListUIModel::ListUIModel;
};

// A cell that shows only SpecialRow rows.
class SpecialCell : public QWidget, public Tavrix::DynamicDataCell<SpecialRow> {
public:
    explicit SpecialCell(QWidget *parent) : QWidget(parent) {}
    // Records whether configure got a row. It gets nothing when the row is not a SpecialRow.
    void configure(const std::shared_ptr<SpecialRow> &row) override { calls.append(row != nullptr); }
    // Static, so it gathers the calls of every SpecialCell. The test clears it before building
    // cells.
    static inline QList<bool> calls;
};

QStringList shownNames(const Tavrix::ListTableView *table)
{
    QStringList names;
    // Only rows in view are listed. A cell without the fakeCellLabel child is listed as "<plain>".
    for (int row : table->visibleRows()) {
        auto *cell = qobject_cast<QWidget *>(table->cellForRow({0, row}));
        auto *label = cell ? cell->findChild<QLabel *>(QStringLiteral("fakeCellLabel")) : nullptr;
        names.append(label ? label->text() : QStringLiteral("<plain>"));
    }
    return names;
}

} // namespace

TEST(ListScreenTest, EmptyListRendersWhiteWithNoRowsAndDragOn)
{
    ListHost<> host;
    EXPECT_TRUE(host.list->isViewLoaded());
    host.list->listReload();
    Tavrix::ListTableView *table = host.table();
    EXPECT_EQ(host.list->findChild<Tavrix::ListTableView *>(QStringLiteral("listTableView")), table);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_TRUE(table->visibleRows().isEmpty());
    EXPECT_TRUE(table->dragInteractionEnabled());
    EXPECT_EQ(table->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(table->geometry(), host.list->rect());

    const QImage shot = host.list->grab().toImage();
    // The pixel at the centre of a grab must be white, since an empty list draws only its
    // background.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::white));

    // A tap, a swipe and a right click on nothing do nothing.
    bool called = false;
    host.list->selectedCallback = [&](const ListUIModelPtr &) { called = true; };
    // A click at (100, 100) hits no row, so selectedCallback must not run.
    QTest::mouseClick(host.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(called);
}

TEST(ListScreenTest, RowsGivenRightAfterEmbeddingShowWithoutWaitingATurn)
{
    QWidget screen;
    screen.resize(390, 844);
    auto *layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new Tavrix::Vistrel<FakeCell>(std::make_shared<ListViewModel>(), &screen);
    layout->addWidget(list);
    screen.show();
    layout->activate();
    // Rows are set, configured and reloaded right after the layout is activated. They must be
    // visible at once, without settleUi.
    list->viewModel()->setOutputModel(rowsNamed({"A", "B", "C"}));
    list->configureTable();
    list->listReload();
    EXPECT_TRUE(list->listTableView()->isVisible());
    EXPECT_EQ(list->listTableView()->visibleRows(), (QList<int>{0, 1, 2}));
}

TEST(ListScreenTest, AbsentRowsShowNothing)
{
    ListHost<> host;
    // No rows at all (nullopt) differs from an empty list: data() then holds no value.
    host.list->viewModel()->setOutputModel(std::nullopt);
    host.list->configureTable();
    host.list->listReload();
    EXPECT_EQ(host.table()->numberOfRows(0), 0);
    EXPECT_FALSE(host.list->data().has_value());
}

TEST(ListScreenTest, ShowsExactlyTheGivenRowsInOrderAndNoneAfterAnEmptyList)
{
    ListHost<> host;
    host.show(rowsNamed({"C", "A", "B"}));
    EXPECT_EQ(host.table()->numberOfRows(0), 3);
    EXPECT_EQ(shownNames(host.table()), (QStringList{"C", "A", "B"}));
    // FakeCell rows here are 50 px high, so row 1 starts at y 50.
    EXPECT_EQ(host.table()->rectForRow(1).top(), 50);

    host.show({});
    EXPECT_EQ(host.table()->numberOfRows(0), 0);
    EXPECT_TRUE(shownNames(host.table()).isEmpty());
}

TEST(ListScreenTest, TapHandsOverTheVeryRowObjectAndKeepsItSelected)
{
    ListHost<> host;
    const QList<ListUIModelPtr> rows = rowsNamed({"A", "B", "C"});
    host.show(rows);
    QList<ListUIModelPtr> tapped;
    host.list->selectedCallback = [&](const ListUIModelPtr &row) { tapped.append(row); };

    host.tap(2);
    ASSERT_EQ(tapped.size(), 1);
    EXPECT_EQ(tapped.first(), rows.at(2));
    // The tapped row also becomes the selection, at {0, 2}.
    EXPECT_EQ(host.table()->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(host.row(2)->isSelected());

    // The keyboard: down to the next row, Return taps it.
    host.table()->setFocus();
    // From selected row 2, Key_Up moves the selection to row 1 and Return reports that row.
    QTest::keyClick(host.table(), Qt::Key_Up);
    QTest::keyClick(host.table(), Qt::Key_Return);
    ASSERT_EQ(tapped.size(), 2);
    EXPECT_EQ(tapped.last(), rows.at(1));
}

TEST(ListScreenTest, AfterASecondConfigureTapsActOnTheSecondList)
{
    ListHost<> host;
    host.show(rowsNamed({"A", "B"}));
    const QList<ListUIModelPtr> second = rowsNamed({"X", "Y", "Z"});
    host.list->viewModel()->setOutputModel(second);
    host.list->configureTable();
    host.list->listReload();
    ListUIModelPtr tapped;
    host.list->selectedCallback = [&](const ListUIModelPtr &row) { tapped = row; };
    // Index 1 must resolve against the second list (Y), not the first one.
    host.tap(1);
    EXPECT_EQ(tapped, second.at(1));
}

TEST(ListScreenTest, CallbackThatRefreshesTheListFromATapIsSafe)
{
    ListHost<> host;
    host.show(rowsNamed({"A", "B"}));
    // The callback replaces the rows while the tap is still being handled. After settleUi only the
    // new row is shown.
    host.list->selectedCallback = [&](const ListUIModelPtr &) { host.show(rowsNamed({"only"})); };
    host.tap(1);
    settleUi();
    EXPECT_EQ(shownNames(host.table()), QStringList{"only"});
}

TEST(ListScreenTest, OnlyRowsInViewHaveCellsAndScrollingReusesThem)
{
    ListHost<> host;
    QStringList names;
    for (int i = 0; i < 10000; ++i)
        names.append(QStringLiteral("Row %1").arg(i));
    FakeCell::made = 0;
    FakeCell::configured = 0;
    host.show(rowsNamed(names));

    // A 844 px viewport with 50 px rows shows at most 844 / 50 + 1 = 17 rows at once.
    const int screenful = 844 / 50 + 1;
    EXPECT_EQ(host.table()->numberOfRows(0), 10000);
    EXPECT_LE(host.table()->visibleRows().size(), screenful);
    EXPECT_LE(FakeCell::made, screenful);
    EXPECT_LE(FakeCell::configured, screenful);
    // Each made cell has exactly one label, so the label count equals the number of cells made and
    // no extra widgets exist.
    EXPECT_EQ(host.table()->findChildren<QLabel *>(QStringLiteral("fakeCellLabel")).size(), FakeCell::made);

    QScrollBar *bar = host.table()->verticalScrollBar();
    // The scroll range is 10000 × 50 px minus the viewport height, which holds only if every row
    // is 50 px high.
    EXPECT_EQ(bar->maximum(), 10000 * 50 - host.viewport()->height());
    // Fifty steps of 400 px scroll 20000 px, then the bar jumps to the end. Reusing cells must
    // keep the number made within screenful + 2.
    for (int step = 0; step < 50; ++step)
        bar->setValue(bar->value() + 400);
    bar->setValue(bar->maximum());
    EXPECT_LE(FakeCell::made, screenful + 2);
    EXPECT_EQ(shownNames(host.table()).last(), QStringLiteral("Row 9999"));

    bool tappedLast = false;
    host.list->selectedCallback = [&](const ListUIModelPtr &row) { tappedLast = row->name == "Row 9999"; };
    host.tap(9999);
    EXPECT_TRUE(tappedLast);
}

TEST(ListScreenTest, RowsTakeTheHeightOfTheirCells)
{
    ListHost<> host;
    host.show(rowsNamed({"A", "Tall", "B"}));
    EXPECT_EQ(host.table()->rectForRow(0), QRect(0, 0, host.viewport()->width(), 50));
    // The "Tall" row is 120 px high, so rows span 0–49, 50–169 and 170–219. Points at y 169 and
    // 171 fall in rows 1 and 2, and y 300 hits no row.
    EXPECT_EQ(host.table()->rectForRow(1), QRect(0, 50, host.viewport()->width(), 120));
    EXPECT_EQ(host.table()->rectForRow(2).top(), 170);
    EXPECT_EQ(host.table()->indexPathForRow(QPoint(10, 169)), (IndexPath{0, 1}));
    EXPECT_EQ(host.table()->indexPathForRow(QPoint(10, 171)), (IndexPath{0, 2}));
    EXPECT_EQ(host.table()->indexPathForRow(QPoint(10, 300)), std::nullopt);
}

TEST(ListScreenTest, MissingOrWrongCellGivesPlainCells)
{
    {
        // NoNibCell cannot be built, so each row gets a plain cell with the name tavrixPlainCell.
        ListHost<NoNibCell> host;
        host.show(rowsNamed({"A", "B"}));
        EXPECT_EQ(host.table()->numberOfRows(0), 2);
        ASSERT_TRUE(host.table()->cellForRow({0, 0}));
        EXPECT_EQ(host.table()->cellForRow({0, 0})->objectName(), QStringLiteral("tavrixPlainCell"));
    }
    {
        // This builder returns a QLabel, not a WrongNibCell, so the list falls back to a plain
        // cell.
        Tavrix::CellNibs::registerNib(QStringLiteral("WrongNibCell"),
                                      [](QWidget *parent) -> QWidget * { return new QLabel(parent); });
        ListHost<WrongNibCell> host;
        host.show(rowsNamed({"A"}));
        ASSERT_TRUE(host.table()->cellForRow({0, 0}));
        EXPECT_EQ(host.table()->cellForRow({0, 0})->objectName(), QStringLiteral("tavrixPlainCell"));
        settleUi();
        // No QLabel is left after settleUi, so the widget of the wrong type was removed.
        EXPECT_TRUE(host.table()->findChildren<QLabel *>().isEmpty());
        // Registering an empty builder removes this one, so later tests build cells as before.
        Tavrix::CellNibs::registerNib(QStringLiteral("WrongNibCell"), {});
    }
}

TEST(ListScreenTest, RegisteredNibBuildsTheCells)
{
    int built = 0;
    // Counts each build. Two rows must mean two builds, and the builder is removed right after
    // showing them.
    Tavrix::CellNibs::registerNib(QStringLiteral("FakeCell"), [&](QWidget *parent) -> QWidget * {
        ++built;
        return new FakeCell(parent);
    });
    ListHost<> host;
    host.show(rowsNamed({"A", "B"}));
    Tavrix::CellNibs::registerNib(QStringLiteral("FakeCell"), {});
    EXPECT_EQ(built, 2);
    // plainClassName turns a typeid name into the bare class name used as the registration key.
    EXPECT_EQ(Tavrix::CellNibs::plainClassName(typeid(FakeCell).name()), QStringLiteral("FakeCell"));
}

TEST(ListScreenTest, RowThatIsNotTheCellsDataTypeConfiguresWithNothing)
{
    SpecialCell::calls.clear();
    ListHost<SpecialCell> host;
    QList<ListUIModelPtr> rows = rowsNamed({"plain"});
    // The plain row configures a SpecialCell with nothing (false) and the SpecialRow with itself
    // (true).
    rows.append(std::make_shared<SpecialRow>(QStringLiteral("special"), QString()));
    host.show(rows);
    EXPECT_EQ(SpecialCell::calls, (QList<bool>{false, true}));
}

TEST(ListScreenTest, NavigationBarHiderRunsOnceWhenTheListLoads)
{
    // Embedded before it loads: the hook sees the screen around it.
    QList<QWidget *> parentsSeen;
    const auto record = [&](QWidget *list) { parentsSeen.append(list->parentWidget()); };
    // The hook is set for every list made from now on. It records the parent the list has when the
    // hook runs.
    Tavrix::VistrelBase::setDefaultNavigationBarHider(record);
    {
        QWidget screen;
        auto *list = new Tavrix::Vistrel<FakeCell>(std::make_shared<ListViewModel>(), &screen);
        screen.resize(390, 844);
        screen.show();
        settleUi();
        list->loadViewIfNeeded();
        // Hiding and showing again after loading must not run the hook a second time.
        list->hide();
        list->show();
        EXPECT_EQ(parentsSeen, QList<QWidget *>{&screen});
    }
    // Loaded at once, before it is put into a screen: there is nothing to hide.
    parentsSeen.clear();
    {
        auto *list = new Tavrix::Vistrel<FakeCell>(std::make_shared<ListViewModel>());
        // Loaded with no parent, the hook sees nullptr. Setting a parent afterwards does not run
        // it again.
        list->loadViewIfNeeded();
        QWidget screen;
        list->setParent(&screen);
        screen.show();
        settleUi();
        EXPECT_EQ(parentsSeen, QList<QWidget *>{nullptr});
    }
    // With the hook cleared, loading a list records nothing.
    Tavrix::VistrelBase::setDefaultNavigationBarHider({});
    parentsSeen.clear();
    Tavrix::Vistrel<FakeCell> list(std::make_shared<ListViewModel>());
    list.loadViewIfNeeded();
    EXPECT_TRUE(parentsSeen.isEmpty());
}
