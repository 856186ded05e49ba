/*
 * Tests drag-and-drop on the list table. A test presses on a row and moves the mouse to start a
 * drag, and an injected drag executor sends synthetic enter, move and drop events to the viewport
 * while that drag is running. DragFixture shows rows R0–R3 and records every order reported
 * through orderedData. Reports arrive on a later turn, so tests call settleUi before checking
 * them. Other tests check the JSON payload a drag carries, the refusal of data that is not a row,
 * switching dragging off, and a drop delegate whose owner has been destroyed.
 */
#include "TavrixTestSupport.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

using namespace TavrixTest;

namespace {

// Both actions are offered, so each test can see which one the table picks: MoveAction for its own
// rows, CopyAction for a row from outside.
const Qt::DropActions bothActions = Qt::MoveAction | Qt::CopyAction;

// The events a drag over the viewport delivers: enter, move, and the drop.
struct DragOver {
    bool entered = false;
    bool moveAccepted = false;
    Qt::DropAction moveAction = Qt::IgnoreAction;
    bool dropAccepted = false;
};

// Sends enter, move and drop to the same point, in that order. If enter is refused it stops at
// once and the other fields keep their defaults. With drop false the caller sees the move verdict
// without changing anything.
DragOver dragAndDrop(QWidget *viewport, const QMimeData *mimeData, const QPoint &at, bool drop = true)
{
    DragOver result;
    QDragEnterEvent enter(at, bothActions, mimeData, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    result.entered = enter.isAccepted();
    if (!result.entered)
        return result;
    QDragMoveEvent move(at, bothActions, mimeData, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    result.moveAccepted = move.isAccepted();
    result.moveAction = move.dropAction();
    if (!drop)
        return result;
    // QDropEvent takes a QPointF position, while the enter and move events take a QPoint.
    QDropEvent dropEvent(QPointF(at), bothActions, mimeData, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &dropEvent);
    result.dropAccepted = dropEvent.isAccepted();
    return result;
}

struct DragFixture : ListHost<> {
    DragFixture()
    {
        rows = rowsNamed({"R0", "R1", "R2", "R3"});
        show(rows);
        // Default handler only records. A test that must look at the table at report time replaces
        // it, as the first test does.
        list->orderedData = [this](const QList<ListUIModelPtr> &order) { orders.append(order); };
    }

    // A person presses on a row and drags it up or down; inside the drag (the
    // nested loop a real drag runs) `during` sees the drag.
    void dragRow(int index, int dy, const std::function<void(QDrag *)> &during)
    {
        // The lambda captures `during` by reference, so it must run before dragRow returns. Tests
        // rely on this by reading dragsStarted right after the call. Each started drag is counted
        // and reports MoveAction as its outcome.
        table()->setDragExecutor([&](QDrag *drag) {
            ++dragsStarted;
            during(drag);
            return Qt::MoveAction;
        });
        Tavrix::ListTableRow *view = row(index);
        const QPoint start = view->rect().center();
        QTest::mousePress(view, Qt::LeftButton, {}, start);
        // The vertical move between press and release is what starts the drag. The release uses
        // the same point, so the mouse does not move again.
        QTest::mouseMove(view, start + QPoint(0, dy));
        QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(0, dy));
    }

    // A point in the upper or lower half of a row, in viewport coordinates.
    QPoint upperHalfOf(int index) const { return table()->rectForRow(index).topLeft() + QPoint(40, 10); }
    // Both points sit 40 px in from the left and 10 px inside the top or bottom edge. With 50 px
    // rows spanning y 0–49, row 0 gives y 10 (upper half) and y 39 (lower half).
    QPoint lowerHalfOf(int index) const { return table()->rectForRow(index).bottomLeft() + QPoint(40, -10); }

    QList<ListUIModelPtr> rows;
    // One entry per reported order. A drop that changes nothing must leave this empty.
    QList<QList<ListUIModelPtr>> orders;
    int dragsStarted = 0;
};

} // namespace

// Moves R2 to the gap above R0. The drag counts as active only inside the executor, the move is
// offered as MoveAction, and the new order is reported exactly once after settleUi. The list data,
// the data source and the first visible cell must all agree afterwards.
TEST(DragAndDropTest, MovingRowTwoToTheTopReportsTheNewOrderOnceAfterTheDrop)
{
    DragFixture f;
    // orderedData comes after the table was reloaded with the new order.
    QString firstShownWhenReported;
    f.list->orderedData = [&](const QList<ListUIModelPtr> &order) {
        f.orders.append(order);
        // Reading cell 0 at report time shows that the table was already reloaded with the new
        // order when orderedData ran.
        firstShownWhenReported = static_cast<FakeCell *>(f.table()->cellForRow({0, 0}))->label->text();
    };
    Tavrix::Console::Capture console;
    DragOver over;
    f.dragRow(2, -20, [&](QDrag *drag) {
        EXPECT_TRUE(f.table()->hasActiveDrag());
        // The upper half of row 0 is the gap before index 0, so R2 lands first: [R2, R0, R1, R3].
        over = dragAndDrop(f.viewport(), drag->mimeData(), f.upperHalfOf(0));
        // Reported on a later turn, not from inside the drop.
        EXPECT_TRUE(f.orders.isEmpty());
    });
    EXPECT_EQ(f.dragsStarted, 1);
    EXPECT_FALSE(f.table()->hasActiveDrag());
    EXPECT_TRUE(over.moveAccepted);
    EXPECT_EQ(over.moveAction, Qt::MoveAction);
    EXPECT_TRUE(over.dropAccepted);
    EXPECT_TRUE(f.orders.isEmpty());

    settleUi();
    ASSERT_EQ(f.orders.size(), 1);
    const QList<ListUIModelPtr> expected{f.rows.at(2), f.rows.at(0), f.rows.at(1), f.rows.at(3)};
    EXPECT_EQ(f.orders.first(), expected);
    EXPECT_EQ(f.list->data(), expected);
    EXPECT_EQ(*f.list->listDataSource->dataSource(), expected);
    EXPECT_EQ(namesOf(QList<ListUIModelPtr>{static_cast<FakeCell *>(f.table()->cellForRow({0, 0}))->shown}),
              QStringList{"R2"});
    EXPECT_EQ(firstShownWhenReported, QStringLiteral("R2"));
    // The console must mention the moved row's name, and its last line must list the updated array
    // of rows.
    EXPECT_TRUE(console.contains(QStringLiteral("Optional(\"R2\")")));
    EXPECT_TRUE(console.lines().last().startsWith(QStringLiteral("Updated data array [<Tavrix.ListUIModel: 0x")));

    // The row delegate keeps the order of the last configureTable; a tap
    // hands over the row shown.
    ListUIModelPtr tapped;
    f.list->selectedCallback = [&](const ListUIModelPtr &row) { tapped = row; };
    // After the reorder, tapping row 0 yields R2, not R0.
    f.tap(0);
    EXPECT_EQ(tapped, f.rows.at(2));
}

TEST(DragAndDropTest, MovingDownConvertsTheGapToTheFinalPosition)
{
    DragFixture f;
    // Into the gap between R2 and R3: R0 ends up at position 2.
    f.dragRow(0, 20, [&](QDrag *drag) { dragAndDrop(f.viewport(), drag->mimeData(), f.upperHalfOf(3)); });
    settleUi();
    ASSERT_EQ(f.orders.size(), 1);
    EXPECT_EQ(namesOf(f.orders.first()), (QStringList{"R1", "R2", "R0", "R3"}));
}

TEST(DragAndDropTest, DropInPlaceChangesAndReportsNothing)
{
    // Covers both halves of the dragged row itself. The upper half of row 1 is gap 1, its own
    // place. The lower half is gap 2, which becomes index 1 again once R1 is taken out. Neither
    // drop may report anything.
    for (bool lowerHalf : {false, true}) {
        DragFixture f;
        f.dragRow(1, 20, [&](QDrag *drag) {
            dragAndDrop(f.viewport(), drag->mimeData(), lowerHalf ? f.lowerHalfOf(1) : f.upperHalfOf(1));
        });
        settleUi();
        EXPECT_TRUE(f.orders.isEmpty());
        EXPECT_EQ(f.list->data(), f.rows);
    }
}

TEST(DragAndDropTest, DropBelowTheLastRowMovesToTheEnd)
{
    DragFixture f;
    // 100 px below the bottom of the last row hits no row. The dropped row then goes to the end:
    // [R0, R2, R3, R1].
    const QPoint below = f.table()->rectForRow(3).bottomLeft() + QPoint(40, 100);
    f.dragRow(1, 20, [&](QDrag *drag) { dragAndDrop(f.viewport(), drag->mimeData(), below); });
    settleUi();
    ASSERT_EQ(f.orders.size(), 1);
    EXPECT_EQ(namesOf(f.orders.first()), (QStringList{"R0", "R2", "R3", "R1"}));
}

TEST(DragAndDropTest, ASecondRowInTheDragCancelsTheDrop)
{
    DragFixture f;
    // Rows that have primaryId, templateName and isMandatory can be added to a running drag. The
    // next test shows that a row missing one of them cannot.
    for (const ListUIModelPtr &row : f.rows) {
        row->primaryId = QStringLiteral("id");
        row->templateName = QStringLiteral("T");
        row->isMandatory = QStringLiteral("No");
    }
    f.show(f.rows);
    DragOver over;
    f.dragRow(2, -20, [&](QDrag *drag) {
        // With two rows in the drag, enter is still accepted but the move and the drop are
        // refused, so the order stays as it was.
        EXPECT_TRUE(f.table()->addToActiveDrag({0, 1}));
        over = dragAndDrop(f.viewport(), drag->mimeData(), f.upperHalfOf(0));
    });
    EXPECT_TRUE(over.entered);
    EXPECT_FALSE(over.moveAccepted);
    EXPECT_FALSE(over.dropAccepted);
    settleUi();
    EXPECT_TRUE(f.orders.isEmpty());
    EXPECT_EQ(f.list->data(), f.rows);
}

TEST(DragAndDropTest, RowMissingAFieldAddsNothingToARunningDrag)
{
    DragFixture f;
    f.rows.at(1)->primaryId = QStringLiteral("id");
    f.rows.at(1)->templateName = QStringLiteral("T");
    // isMandatory stays absent.
    bool added = true;
    // Row 1 lacks isMandatory, so adding it to the running drag fails.
    f.dragRow(2, -20, [&](QDrag *) { added = f.table()->addToActiveDrag({0, 1}); });
    EXPECT_FALSE(added);
    // Once dragRow has returned no drag is active, so adding fails even for the same row.
    EXPECT_FALSE(f.table()->addToActiveDrag({0, 1})); // no drag running any more
}

TEST(DragAndDropTest, PayloadIsANewRowWithDefaultsAndNoFormFields)
{
    DragFixture f;
    // A row with every field set, including formName and progress, which must not appear in the
    // payload.
    auto full = std::make_shared<ListUIModel>(QStringLiteral("Site"), QStringLiteral("Text box"), QStringList{"a", "b"},
                                              QStringLiteral("id"), QStringLiteral("T"), QStringLiteral("Yes"),
                                              QStringLiteral("Form"), 0.5);
    // Only a name is set: the second argument is an empty string and inputType is cleared on the
    // next line.
    auto sparse = std::make_shared<ListUIModel>(QStringLiteral("Only name"), QString());
    sparse->inputType.reset();
    sparse->formName = QStringLiteral("Form");
    sparse->progress = 0.0;
    f.show({full, sparse});

    QByteArray fullPayload;
    QByteArray sparsePayload;
    // Two separate drags, row 0 downwards and row 1 upwards. Each reads the payload stored under
    // ListUIModel's type identifier.
    f.dragRow(0, 20, [&](QDrag *drag) { fullPayload = drag->mimeData()->data(ListUIModel::dataTypeIdentifier()); });
    f.dragRow(1, -20, [&](QDrag *drag) { sparsePayload = drag->mimeData()->data(ListUIModel::dataTypeIdentifier()); });
    ASSERT_EQ(f.dragsStarted, 2);
    EXPECT_GT(fullPayload.count('\n'), 3); // pretty-printed

    const QJsonObject fullJson = QJsonDocument::fromJson(fullPayload).object();
    // QJsonObject returns keys in sorted order, so the list is alphabetical. formName and progress
    // are absent.
    EXPECT_EQ(fullJson.keys(),
              (QStringList{"inputType", "isMandatory", "name", "options", "primaryId", "templateName"}));
    EXPECT_EQ(fullJson.value("options").toArray().size(), 2);

    const QJsonObject sparseJson = QJsonDocument::fromJson(sparsePayload).object();
    EXPECT_EQ(sparseJson.keys(),
              (QStringList{"inputType", "isMandatory", "name", "options", "primaryId", "templateName"}));
    EXPECT_EQ(sparseJson.value("name").toString(), QStringLiteral("Only name"));
    // Unset fields come out as empty strings, not as null values and not as missing keys.
    for (const char *key : {"inputType", "isMandatory", "primaryId", "templateName"})
        EXPECT_EQ(sparseJson.value(QLatin1String(key)), QJsonValue(QString())) << key;
    EXPECT_TRUE(sparseJson.value("options").toArray().isEmpty());

    // Direct: the payload is never the dragged row itself.
    const ListUIModelPtr payload = Tavrix::ListViewDragDelegate::beginningPayload(*full);
    EXPECT_NE(payload, full);
    EXPECT_FALSE(payload->formName || payload->progress);
    EXPECT_FALSE(Tavrix::ListViewDragDelegate::addingPayload(*sparse));
    const ListUIModelPtr added = Tavrix::ListViewDragDelegate::addingPayload(*full);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->options, full->options);
    EXPECT_FALSE(added->formName || added->progress);
}

TEST(DragAndDropTest, DraggingIsOffWhenTheScreenSwitchesItOff)
{
    DragFixture f;
    // With drag interaction and both delegates off, pressing and moving starts no drag, and row
    // data from outside is refused at enter.
    f.table()->setDragInteractionEnabled(false);
    f.table()->setDragDelegate({});
    f.table()->setDropDelegate({});
    f.dragRow(2, -20, [](QDrag *) {});
    EXPECT_EQ(f.dragsStarted, 0);
    QMimeData rowData;
    rowData.setData(ListUIModel::dataTypeIdentifier(), R"({"name": "From elsewhere"})");
    EXPECT_FALSE(dragAndDrop(f.viewport(), &rowData, f.upperHalfOf(0)).entered);

    // configureTable switches it on again.
    f.list->configureTable();
    EXPECT_TRUE(f.table()->dragInteractionEnabled());
}

TEST(DragAndDropTest, ForeignRowIsCopiedInAndViewAndDataStayInStep)
{
    DragFixture f;
    QMimeData rowData;
    // A foreign row in the row format; an empty inputType string is accepted. Dropped in the upper
    // half of row 1, it is inserted at index 1 as a copy.
    rowData.setData(ListUIModel::dataTypeIdentifier(), R"({"name": "From elsewhere", "inputType": ""})");
    const DragOver over = dragAndDrop(f.viewport(), &rowData, f.upperHalfOf(1));
    EXPECT_TRUE(over.moveAccepted);
    EXPECT_EQ(over.moveAction, Qt::CopyAction);
    EXPECT_TRUE(over.dropAccepted);

    settleUi();
    // Inserting a foreign row does not report through orderedData. It only has to keep the list
    // data, the data source and the drop delegate's data in step.
    EXPECT_TRUE(f.orders.isEmpty());
    EXPECT_EQ(f.table()->numberOfRows(0), 5);
    ASSERT_TRUE(f.list->data());
    EXPECT_EQ(namesOf(*f.list->data()), (QStringList{"R0", "From elsewhere", "R1", "R2", "R3"}));
    EXPECT_EQ(namesOf(*f.list->listDataSource->dataSource()), namesOf(*f.list->data()));
    EXPECT_EQ(namesOf(f.list->listDropDelegate->data), namesOf(*f.list->data()));
    auto *cell = static_cast<FakeCell *>(f.table()->cellForRow({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->label->text(), QStringLiteral("From elsewhere"));

    // Tapping the new row hands it over; its actions are offered without fault.
    ListUIModelPtr tapped;
    f.list->selectedCallback = [&](const ListUIModelPtr &row) { tapped = row; };
    f.tap(1);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped->name, QStringLiteral("From elsewhere"));
    // Earlier rows shifted down by one, so tapping index 4 now yields R3.
    f.tap(4);
    EXPECT_EQ(tapped, f.rows.at(3));
}

TEST(DragAndDropTest, ForeignDataThatIsNotARowIsRefused)
{
    struct Case {
        const char *what;
        QString format;
        QByteArray data;
        bool entered;
    };
    // The first three cases carry the row type, so enter is accepted, but their contents do not
    // form a row, so the move and the drop are refused. The last lacks the row type, so enter
    // itself is refused.
    const Case cases[] = {
        {"generic data that is not JSON", ListUIModel::dataTypeIdentifier(), "hello", true},
        {"JSON that is not an object", ListUIModel::dataTypeIdentifier(), "[1, 2]", true},
        {"a row field of the wrong type", ListUIModel::dataTypeIdentifier(), R"({"name": 5})", true},
        {"no generic data at all", QStringLiteral("text/plain"), R"({"name": "x"})", false},
    };
    for (const Case &c : cases) {
        DragFixture f;
        QMimeData data;
        data.setData(c.format, c.data);
        const DragOver over = dragAndDrop(f.viewport(), &data, f.upperHalfOf(1));
        EXPECT_EQ(over.entered, c.entered) << c.what;
        EXPECT_FALSE(over.moveAccepted) << c.what;
        EXPECT_FALSE(over.dropAccepted) << c.what;
        settleUi();
        EXPECT_EQ(f.table()->numberOfRows(0), 4) << c.what;
        EXPECT_EQ(f.list->data(), f.rows) << c.what;
    }
}

TEST(DragAndDropTest, ForeignRowDroppedOnAnEmptyListLandsFirst)
{
    ListHost<> host;
    host.list->listReload();
    QMimeData rowData;
    rowData.setData(ListUIModel::dataTypeIdentifier(), R"({"name": "First"})");
    // (50, 200) lies below any row of an empty list, so the new row lands at index 0.
    EXPECT_TRUE(dragAndDrop(host.viewport(), &rowData, QPoint(50, 200)).dropAccepted);
    settleUi();
    ASSERT_EQ(host.table()->numberOfRows(0), 1);
    EXPECT_EQ(namesOf(*host.list->data()), QStringList{"First"});
}

// Builds a drop delegate directly and destroys the owner of its WeakDelegate before the drop. The
// delegate still moves its own data, C from index 2 to 0, giving [C, A, B], but the screen's
// didUpdateData is never called.
TEST(DragAndDropTest, DropDelegateOfAGoneScreenMovesItsOwnDataOnly)
{
    Tavrix::ListTableView table;
    auto owner = std::make_unique<QObject>();
    struct Screen : Tavrix::DropDelegates {
        void didUpdateData(const QList<ListUIModelPtr> &) override { ++updates; }
        bool didReceiveRow(const ListUIModelPtr &, const IndexPath &) override { return true; }
        int updates = 0;
    } screen;
    const QList<ListUIModelPtr> rows = rowsNamed({"A", "B", "C"});
    auto delegate = std::make_shared<Tavrix::ListViewDropDelegate>(
        Tavrix::WeakDelegate<Tavrix::DropDelegates>(owner.get(), &screen), rows);
    Tavrix::DropCoordinator coordinator;
    coordinator.destinationIndexPath = IndexPath{0, 0};
    // A single item, taken from index 2, with its second member left empty.
    coordinator.items.append({IndexPath{0, 2}, {}});
    owner.reset();
    delegate->performDrop(table, coordinator);
    settleUi();
    EXPECT_EQ(namesOf(delegate->data), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(screen.updates, 0);
}
