/*
 * Runs a single-section, virtualised table on a scroll area. Only rows whose content offsets fall
 * inside the viewport get a pooled ListTableRow with a cell from the data source, and when those
 * rows leave, their cells go back to per-identifier reuse pools. Each row keeps a height, with -1
 * for unmeasured: rows are measured as they come into view, and the first measurements set an
 * estimate for the rest. Offsets are prefix sums, extended lazily up to m_offsetsValidUpTo. Mouse,
 * key, swipe, menu and drag input become calls on the weakly held delegates, which may reload the
 * table from inside those calls.
 */
#include "ListTableView.h"

#include "ActionImages.h"
#include "DropCoordinator.h"
#include "DropSession.h"
#include "ListTableRow.h"
#include "Model/ListUIModel.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "TableViewDragDelegate.h"
#include "TableViewDropDelegate.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUuid>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Tavrix {

namespace {

// Set on every factory-made cell, so recycleRow knows which pool to return it to; a cell without
// it is deleted instead.
const char *const reuseIdentifierProperty = "tavrixReuseIdentifier";
// Rows measured before the estimate for unseen rows settles.
constexpr int estimateSamples = 16;
// A drag within this many pixels of the top or bottom edge scrolls by autoScrollStep on each drag
// move event.
constexpr int autoScrollMargin = 24;
constexpr int autoScrollStep = 12;

// The action's white image in the action's own colour, for a menu entry on
// a light background.
QIcon menuIcon(const ContextualAction &action)
{
    // An action without an image gets a menu entry without an icon.
    if (action.image.isNull())
        return {};
    QImage image = action.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn keeps the image's alpha and replaces its colour, so white shapes become the
    // action's background colour with their outline intact.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), image.size()), action.backgroundColor);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

// Whether a menu's entry is being chosen by keys: a key was the last thing
// the menu had (Return, or the key that opened it), not a click.
class KeysInMenu : public QObject {
public:
    // Parented to the menu, so it is deleted with it; it watches only the menu's own events.
    KeysInMenu(bool openedByKeys, QObject *menu) : QObject(menu), m_byKeys(openedByKeys)
    {
        menu->installEventFilter(this);
    }
    bool byKeys() const { return m_byKeys; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_byKeys = true;
        else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            m_byKeys = false;
        // Only observes: every event still reaches the menu.
        return false;
    }

private:
    bool m_byKeys;
};

} // namespace

ListTableView::ListTableView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("listTableView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Read as a list by screen readers (the app's accessibility factory reads this).
    setProperty("accessibleRole", static_cast<int>(QAccessible::List));
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    // There is always one more offset than there are rows; with no rows, the single entry is the
    // total height of 0.
    m_offsets.assign(1, 0);
    // A child of the viewport, so its geometry is in the same coordinates as the rows. It lets
    // mouse events through to the viewport beneath it.
    m_dropIndicator = new QWidget(viewport());
    m_dropIndicator->setObjectName(QStringLiteral("tavrixDropIndicator"));
    m_dropIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropIndicator->setAutoFillBackground(true);
    QPalette indicatorPalette = m_dropIndicator->palette();
    indicatorPalette.setColor(QPalette::Window, QColor(18, 26, 140));
    m_dropIndicator->setPalette(indicatorPalette);
    m_dropIndicator->hide();
    // Sets both palette roles, so backgroundColor reads back what was set here.
    setBackgroundColor(Qt::white);
}

ListTableView::~ListTableView()
{
    // The row's menu is a window of its own (see showContextMenu): it goes
    // with the list.
    delete m_menu;
}

// ---- cells ---------------------------------------------------------------

void ListTableView::registerCell(const QString &identifier, CellFactory factory)
{
    // An empty factory unregisters the identifier; cells already in its pool stay there and can
    // still be dequeued.
    if (factory)
        m_factories.insert(identifier, std::move(factory));
    else
        m_factories.remove(identifier);
}

QWidget *ListTableView::dequeueReusableCell(const QString &identifier)
{
    // Pool entries are QPointers, so cells deleted elsewhere are skipped. Only when no live pooled
    // cell is left does the registered factory build a new one in the viewport.
    QList<QPointer<QWidget>> &pool = m_reusePool[identifier];
    while (!pool.isEmpty()) {
        QPointer<QWidget> cell = pool.takeLast();
        if (cell)
            return cell;
    }
    const auto factory = m_factories.value(identifier);
    if (!factory)
        return nullptr;
    QWidget *cell = factory(viewport());
    if (cell) {
        cell->setProperty(reuseIdentifierProperty, identifier);
        // Hidden until a row takes it with setCell.
        cell->hide();
    }
    return cell;
}

void ListTableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
}

void ListTableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

void ListTableView::setDragDelegate(std::weak_ptr<TableViewDragDelegate> dragDelegate)
{
    m_dragDelegate = std::move(dragDelegate);
}

void ListTableView::setDropDelegate(std::weak_ptr<TableViewDropDelegate> dropDelegate)
{
    m_dropDelegate = std::move(dropDelegate);
}

void ListTableView::setRowHeight(int height)
{
    // Any non-positive height selects automaticDimension, where each cell is measured. Changing
    // the mode discards every stored height.
    const int value = height > 0 ? height : automaticDimension;
    if (value == m_rowHeight)
        return;
    m_rowHeight = value;
    resetHeights(m_rowCount);
    layoutRows();
}

QColor ListTableView::backgroundColor() const
{
    return viewport()->palette().color(QPalette::Window);
}

void ListTableView::setBackgroundColor(const QColor &colour)
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    viewport()->setPalette(palette);
}

// ---- reloading -------------------------------------------------------------

void ListTableView::reloadData()
{
    // Any swipe, menu or gesture in progress ends first, because their row numbers refer to the
    // old rows; the selection is dropped too.
    closeSwipe();
    if (m_menu)
        m_menu->close();
    m_gesture = Gesture::None;
    m_selectedRow = -1;
    // All rows go back to the pools before the count changes, so no row view keeps an index past
    // the new end.
    recycleAllRows();
    const auto source = m_dataSource.lock();
    // Only section 0 is read. A missing source, or one with no sections, gives an empty table, and
    // a negative count counts as 0.
    m_rowCount = source && source->numberOfSections(*this) > 0 ? std::max(0, source->numberOfRows(*this, 0)) : 0;
    resetHeights(m_rowCount);
    layoutRows();
    // A row moved by the menu stays the keyboard's row in its new place.
    const int follow = std::exchange(m_followRow, -1);
    if (follow >= 0 && follow < m_rowCount) {
        scrollToRow(follow);
        setSelectedRow(follow);
    }
    // Rows that come after the focus (a list read anew, after a lock) give
    // the keyboard its row too.
    if (hasFocus())
        takeCurrentRow();
}

bool ListTableView::canReorder() const
{
    // Reordering needs drag interaction enabled and both a drag delegate and a drop delegate still
    // alive.
    return m_dragInteractionEnabled && m_dragDelegate.lock() && m_dropDelegate.lock();
}

bool ListTableView::moveRow(int row, int step)
{
    const auto drop = m_dropDelegate.lock();
    const int to = row + step;
    // Row 0 with step -1 gives to = -1 and is refused; a step of 0 is refused too.
    if (!canReorder() || !drop || row < 0 || row >= m_rowCount || to < 0 || to >= m_rowCount || step == 0)
        return false;
    // Handed to the drop delegate as a drag of the row onto that place.
    DropCoordinator coordinator;
    coordinator.destinationIndexPath = IndexPath{0, to};
    coordinator.items.append({IndexPath{0, row}, QByteArray()});
    // Set before performDrop, so the reloadData that the delegate triggers scrolls to the moved
    // row and selects it.
    m_followRow = to;
    drop->performDrop(*this, coordinator);
    return true;
}

void ListTableView::insertRows(const QList<IndexPath> &indexPaths)
{
    const auto source = m_dataSource.lock();
    const int count = source && source->numberOfSections(*this) > 0 ? std::max(0, source->numberOfRows(*this, 0)) : 0;
    // The source must already hold the new rows: for 2 paths on a 5-row table it must report 7,
    // and any other count makes the whole table reload.
    if (count != m_rowCount + indexPaths.size()) {
        qWarning("Tavrix: %d rows inserted but the data source went from %d to %d rows; reloading",
                 static_cast<int>(indexPaths.size()), m_rowCount, count);
        reloadData();
        return;
    }
    closeSwipe();
    recycleAllRows();
    QList<int> positions;
    for (const IndexPath &path : indexPaths)
        positions.append(path.row);
    // Sorted ascending, so each position refers to the table as already grown by the earlier
    // insertions: paths 3 and 1 insert at 1 and then at 3.
    std::sort(positions.begin(), positions.end());
    for (int position : positions) {
        // Positions past the end append, and negative positions insert at the front.
        const int at = std::clamp(position, 0, static_cast<int>(m_heights.size()));
        // A new row starts unmeasured (-1) unless heights are fixed.
        m_heights.insert(m_heights.begin() + at, m_rowHeight > 0 ? m_rowHeight : -1);
        // A selected row at or after the insertion point moves down one, so the same row stays
        // selected.
        if (m_selectedRow >= at)
            ++m_selectedRow;
        // Offsets from the inserted row onward must be summed again.
        m_offsetsValidUpTo = std::min(m_offsetsValidUpTo, at);
    }
    m_rowCount = count;
    // Entries already present keep their values, but only those up to m_offsetsValidUpTo are
    // trusted.
    m_offsets.resize(static_cast<size_t>(count) + 1);
    layoutRows();
}

int ListTableView::numberOfSections() const
{
    const auto source = m_dataSource.lock();
    return source ? source->numberOfSections(const_cast<ListTableView &>(*this)) : 0;
}

int ListTableView::numberOfRows(int section) const
{
    // Returns the cached count from the last reload or insert, not the source's current count.
    return section == 0 ? m_rowCount : 0;
}

// ---- heights and offsets -----------------------------------------------------

void ListTableView::resetHeights(int count)
{
    // -1 marks a row as unmeasured, and heightAt then reports the estimate for it.
    m_heights.assign(static_cast<size_t>(count), m_rowHeight > 0 ? m_rowHeight : -1);
    m_offsets.assign(static_cast<size_t>(count) + 1, 0);
    m_offsetsValidUpTo = 0;
    // Records the width the heights belong to; layoutPass compares against it.
    m_measuredWidth = viewport()->width();
}

int ListTableView::heightAt(int row) const
{
    const int height = m_heights[static_cast<size_t>(row)];
    return height >= 0 ? height : m_estimatedHeight;
}

qint64 ListTableView::offsetOf(int row) const
{
    // Clamped, so offsetOf(m_rowCount) is the total content height.
    row = std::clamp(row, 0, m_rowCount);
    // Lazy prefix sums: with offsets valid up to 2, asking for row 5 fills entries 3 to 5 from the
    // heights of rows 2 to 4.
    for (int i = m_offsetsValidUpTo; i < row; ++i)
        m_offsets[static_cast<size_t>(i) + 1] = m_offsets[static_cast<size_t>(i)] + heightAt(i);
    m_offsetsValidUpTo = std::max(m_offsetsValidUpTo, row);
    return m_offsets[static_cast<size_t>(row)];
}

void ListTableView::setRowHeightAt(int row, int height)
{
    int &stored = m_heights[static_cast<size_t>(row)];
    if (stored == height)
        return;
    const int before = heightAt(row);
    stored = height;
    // Every change counts as a sample, including re-measurement after a width change.
    m_measuredSum += height;
    ++m_measuredCount;
    // Only the first estimateSamples samples move the estimate; after that it stays fixed.
    if (m_measuredCount <= estimateSamples) {
        // A rounded mean: a sum of 130 over 3 samples gives (130 + 1) / 3 = 43.
        const int estimate = static_cast<int>((m_measuredSum + m_measuredCount / 2) / m_measuredCount);
        if (estimate != m_estimatedHeight) {
            // Every row not yet seen moves.
            m_estimatedHeight = estimate;
            // Unmeasured rows can lie anywhere above any row, so every offset is invalidated.
            m_offsetsValidUpTo = 0;
            return;
        }
    }
    // A row measured at exactly the estimate it was already laid out with leaves the offsets
    // valid.
    if (before != height)
        m_offsetsValidUpTo = std::min(m_offsetsValidUpTo, row);
}

int ListTableView::rowAtContentY(qint64 y) const
{
    // Negative y maps to the first row. An empty table gives -1.
    if (m_rowCount == 0 || y < 0)
        return m_rowCount == 0 ? -1 : 0;
    // Computing the total makes every offset valid, which the binary search below depends on. A y
    // at or past the end gives -1.
    if (y >= offsetOf(m_rowCount))
        return -1;
    const auto end = m_offsets.begin() + m_rowCount + 1;
    // upper_bound finds the first offset greater than y, and the row is the one before it. With
    // offsets 0, 40, 80, a y of 40 gives row 1 and a y of 39 gives row 0.
    const auto it = std::upper_bound(m_offsets.begin(), end, y);
    return static_cast<int>(it - m_offsets.begin()) - 1;
}

int ListTableView::measureCell(QWidget *cell, int width) const
{
    // Fixed heights need no measuring and ignore the cell.
    if (m_rowHeight > 0)
        return m_rowHeight;
    if (!cell)
        return defaultRowHeight;
    // Tries heightForWidth first, then sizeHint, then defaultRowHeight; the result is never below
    // the cell's minimum height.
    int height = cell->hasHeightForWidth() ? cell->heightForWidth(width) : -1;
    if (height <= 0)
        height = cell->sizeHint().height();
    if (height <= 0)
        height = defaultRowHeight;
    return std::max(height, cell->minimumHeight());
}

// ---- layout ------------------------------------------------------------------

void ListTableView::layoutRows()
{
    // A call made during a pass only asks for another pass. Such calls come from a scroll bar that
    // changes its range or appears or disappears.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    m_inLayout = true;
    // A scroll bar that comes or goes narrows or widens the rows: a second
    // pass measures them at the new width.
    for (int pass = 0; pass < 3; ++pass) {
        m_layoutAgain = false;
        layoutPass();
        if (!m_layoutAgain)
            break;
    }
    m_inLayout = false;
}

void ListTableView::layoutPass()
{
    const int width = viewport()->width();
    const int viewHeight = viewport()->height();
    // A new width sends every automatic height back to unmeasured; fixed heights are kept. Offsets
    // are rebuilt in either case.
    if (width != m_measuredWidth) {
        // Heights depend on the width: measure again what comes into view.
        if (m_rowHeight <= 0)
            std::fill(m_heights.begin(), m_heights.end(), -1);
        m_offsetsValidUpTo = 0;
        m_measuredWidth = width;
    }
    QScrollBar *bar = verticalScrollBar();
    const qint64 top = bar->value();
    QHash<int, ListTableRow *> kept;
    // Past the end (rows went away): nothing here; the range below brings
    // the view back and a second pass fills it.
    const int first = rowAtContentY(top);
    // A viewport of zero size, or a scroll position past the content, shows no rows.
    const bool drawable = viewHeight > 0 && width > 0 && first >= 0;
    // Rows that left the view give back their cells first, so the rows that
    // come in reuse them.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const int row = it.key();
        // A row is recycled when it is above first or starts at or below the viewport's bottom
        // edge.
        if (!drawable || row < first || offsetOf(row) - top >= viewHeight) {
            recycleRow(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    if (drawable) {
        const int estimateBefore = m_estimatedHeight;
        // Rows are filled top down, and each may be measured as it arrives. A measurement moves
        // the offsets of the rows after it but never its own, so the loop's stop test sees current
        // offsets.
        for (int row = first; row < m_rowCount; ++row) {
            if (offsetOf(row) - top >= viewHeight)
                break;
            kept.insert(row, ensureRow(row, width));
        }
        // A new estimate moves the rows above this one.
        if (m_estimatedHeight != estimateBefore && first > 0)
            m_layoutAgain = true;
    }
    // Rows that survived the first loop but were not reached here, for example because measuring
    // pushed them below the view, are recycled now.
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if (!kept.contains(it.key()))
            recycleRow(it.value());
    m_rows = kept;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        it.value()->setGeometry(0, static_cast<int>(offsetOf(it.key()) - top), width, heightAt(it.key()));
    const qint64 total = offsetOf(m_rowCount);
    bar->setPageStep(std::max(1, viewHeight));
    // The maximum is the total height minus the view height, never negative: 1000 pixels of rows
    // in a 300-pixel view gives 0 to 700. Setting the range can clamp the value and so scroll,
    // which re-enters layoutRows and only asks for another pass.
    bar->setRange(0, static_cast<int>(std::max<qint64>(0, total - viewHeight)));
    // The drop indicator stays above newly shown rows.
    if (m_dropIndicator->isVisible())
        m_dropIndicator->raise();
    showCurrentRow();
}

ListTableRow *ListTableView::ensureRow(int row, int width)
{
    ListTableRow *view = m_rows.value(row);
    if (!view) {
        QWidget *cell = nullptr;
        // The data source is asked only for rows newly in view; a null cell gives a row without a
        // cell.
        if (const auto source = m_dataSource.lock())
            cell = source->cellForRow(*this, IndexPath{0, row});
        if (!m_freeRows.isEmpty()) {
            view = m_freeRows.takeLast();
        } else {
            view = new ListTableRow(viewport());
            // A screen reader's press on a row: a tap on whichever row it is now.
            connect(view, &ListTableRow::pressed, this, [this, view] {
                if (view->row() >= 0 && view->row() < m_rowCount)
                    tapRow(IndexPath{0, view->row()});
            });
        }
        view->setRow(row);
        view->setCell(cell);
        view->setSelected(row == m_selectedRow);
        view->show();
        // Lowered beneath the drop indicator and the other children of the viewport.
        view->lower();
        m_rows.insert(row, view);
    }
    // Only unmeasured rows in automatic mode are measured, at the width the pass lays out.
    if (m_rowHeight <= 0 && m_heights[static_cast<size_t>(row)] < 0)
        setRowHeightAt(row, measureCell(view->cell(), width));
    return view;
}

void ListTableView::recycleRow(ListTableRow *row)
{
    // Recycling the swiped row closes its swipe first, so m_openRow never names a row that has no
    // view.
    if (m_openRow == row->row())
        closeSwipe();
    if (QWidget *cell = row->takeCell()) {
        const QString identifier = cell->property(reuseIdentifierProperty).toString();
        // A cell without a reuse identifier did not come from dequeueReusableCell, so it is
        // deleted later rather than pooled.
        if (identifier.isEmpty())
            cell->deleteLater();
        else
            m_reusePool[identifier].append(cell);
    }
    row->reset();
    row->hide();
    m_freeRows.append(row);
}

void ListTableView::recycleAllRows()
{
    // Copied and cleared before recycling: closeSwipe, called from recycleRow, looks up rows in
    // m_rows and must not find half-recycled ones.
    const QList<ListTableRow *> rows = m_rows.values();
    m_rows.clear();
    for (ListTableRow *row : rows)
        recycleRow(row);
}

QList<int> ListTableView::visibleRows() const
{
    QList<int> rows = m_rows.keys();
    // m_rows is a hash, so its keys are sorted to give top-to-bottom order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

ListTableRow *ListTableView::rowView(int row) const
{
    return m_rows.value(row);
}

QWidget *ListTableView::cellForRow(const IndexPath &indexPath) const
{
    if (indexPath.section != 0)
        return nullptr;
    ListTableRow *row = m_rows.value(indexPath.row);
    return row ? row->cell() : nullptr;
}

QRect ListTableView::rectForRow(int row) const
{
    // Returns an empty rect for an index outside the table. A valid row gets its rect in viewport
    // coordinates, even when it is scrolled out of view.
    if (row < 0 || row >= m_rowCount)
        return {};
    const qint64 top = offsetOf(row) - verticalScrollBar()->value();
    return QRect(0, static_cast<int>(top), viewport()->width(), heightAt(row));
}

std::optional<IndexPath> ListTableView::indexPathForRow(const QPoint &viewportPoint) const
{
    const int row = rowAtContentY(viewportPoint.y() + static_cast<qint64>(verticalScrollBar()->value()));
    // Points above the viewport give no row, even when the content is scrolled so that their
    // content y would land on one.
    if (row < 0 || viewportPoint.y() < 0)
        return std::nullopt;
    return IndexPath{0, row};
}

void ListTableView::scrollToRow(int row)
{
    // Scrolls as little as needed: up to put the row's top at the top, or down to put its bottom
    // at the bottom. A fully visible row does not move the view.
    if (row < 0 || row >= m_rowCount)
        return;
    QScrollBar *bar = verticalScrollBar();
    const qint64 top = offsetOf(row);
    const qint64 bottom = top + heightAt(row);
    if (top < bar->value())
        bar->setValue(static_cast<int>(top));
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(static_cast<int>(bottom - viewport()->height()));
    // Rows measured on the way in can move the target.
    layoutRows();
}

bool ListTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // The base class handles the resize first, so the viewport's new size is in place when the
        // rows are laid out.
        const bool handled = QAbstractScrollArea::viewportEvent(event);
        layoutRows();
        return handled;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Rows are placed from the scroll bar's value, so the deltas are not used; any scroll closes an
// open swipe.
void ListTableView::scrollContentsBy(int, int)
{
    closeSwipe();
    layoutRows();
}

// ---- selection, taps, swipes, menus ---------------------------------------------

std::optional<IndexPath> ListTableView::indexPathForSelectedRow() const
{
    if (m_selectedRow < 0 || m_selectedRow >= m_rowCount)
        return std::nullopt;
    return IndexPath{0, m_selectedRow};
}

std::optional<IndexPath> ListTableView::indexPathForSwipedRow() const
{
    // closeSwipe sets m_openRow back to -1, so only an open swipe reports a row.
    if (m_openRow < 0)
        return std::nullopt;
    return IndexPath{0, m_openRow};
}

void ListTableView::setSelectedRow(int row)
{
    // The old row view is always deselected, then the new row's view is selected if it is in view.
    // A row scrolled in later takes its state from ensureRow.
    if (ListTableRow *old = m_rows.value(m_selectedRow))
        old->setSelected(false);
    const bool moved = m_selectedRow != row;
    m_selectedRow = row;
    if (ListTableRow *now = m_rows.value(row))
        now->setSelected(true);
    showCurrentRow();
    // The selection is announced only when the index changed, so choosing the same row again stays
    // silent.
    if (moved)
        announceCurrentRow();
}

void ListTableView::announceCurrentRow()
{
    // The keyboard's row is where a screen reader is: say it, as Qt says a
    // newly focused control.
    ListTableRow *current = m_rows.value(m_selectedRow);
    // Silent while focusInEvent runs; the queued call at its end makes the announcement once the
    // list itself has been announced.
    if (!current || !hasFocus() || m_enteringFocus)
        return;
    QAccessibleEvent focus(current, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(current, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
}

void ListTableView::showCurrentRow()
{
    // The keyboard's place in the list is the selected row: it wears the
    // focus ring the app draws around the focused control.
    QObject *target = m_rows.value(m_selectedRow);
    // With no selected row in view, the ring falls back to the list itself.
    if (!target)
        target = this;
    // The property is written only when its target changes.
    if (property("focusRingTarget").value<QObject *>() != target)
        setProperty("focusRingTarget", QVariant::fromValue(target));
}

void ListTableView::takeCurrentRow(bool last, bool byTab)
{
    // Does nothing when a row is already selected or when the list is empty.
    if (m_selectedRow >= 0 || m_rowCount == 0)
        return;
    // A person with a mouse picks their row themselves (the app's keyboard
    // handling says whether the keyboard is in use; without it, it is).
    const QVariant keyboard = qApp->property("keyboardInUse");
    // An unset keyboardInUse counts as keyboard use. Tab and Backtab always take a row.
    if (!byTab && keyboard.isValid() && !keyboard.toBool())
        return;
    // last picks the bottom row, used for Backtab, which arrives from below.
    const int row = last ? m_rowCount - 1 : 0;
    scrollToRow(row);
    setSelectedRow(row);
}

void ListTableView::focusInEvent(QFocusEvent *event)
{
    // Entering the list by Tab, or having the focus given to it (a screen
    // opened by Return), lands on a row, so arrows and Return have one.
    m_enteringFocus = true;
    const Qt::FocusReason reason = event->reason();
    // A mouse press picks its own row in mousePressEvent, so mouse focus picks none here.
    if (reason != Qt::MouseFocusReason)
        takeCurrentRow(reason == Qt::BacktabFocusReason,
                       reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
    m_enteringFocus = false;
    QAbstractScrollArea::focusInEvent(event);
    // Qt says the list once it has the focus; the row in it comes after.
    QMetaObject::invokeMethod(this, &ListTableView::announceCurrentRow, Qt::QueuedConnection);
}

void ListTableView::runDestructiveAction()
{
    const std::optional<IndexPath> selected = indexPathForSelectedRow();
    const auto delegate = m_delegate.lock();
    // Without a delete question the Delete key does nothing, even when the row has a destructive
    // action.
    if (!selected || !delegate || !m_deleteQuestion)
        return;
    const std::optional<SwipeActionsConfiguration> configuration = delegate->trailingSwipeActions(*this, *selected);
    if (!configuration)
        return;
    // Only the first destructive action runs, and only when the question calls its answer.
    for (const ContextualAction &action : configuration->actions) {
        if (action.style != ContextualAction::Style::Destructive)
            continue;
        // The answer may come after the list is gone; the guard makes a late answer do nothing.
        QPointer<ListTableView> self(this);
        // A copy of the question: asking may reload the table.
        const DeleteQuestion question = m_deleteQuestion;
        question(*selected, [self, action] {
            if (self)
                self->runAction(action);
        });
        return;
    }
}

void ListTableView::tapRow(const IndexPath &indexPath)
{
    // The row stays selected; the delegate may reload or take the table away.
    setSelectedRow(indexPath.row);
    if (const auto delegate = m_delegate.lock())
        delegate->didSelectRow(*this, indexPath);
}

bool ListTableView::beginSwipe(int row)
{
    ListTableRow *view = m_rows.value(row);
    const auto delegate = m_delegate.lock();
    if (!view || !delegate)
        return false;
    // Only a row in view, with a delegate that offers at least one trailing action, can be swiped.
    const std::optional<SwipeActionsConfiguration> configuration = delegate->trailingSwipeActions(*this, {0, row});
    if (!configuration || configuration->actions.isEmpty())
        return false;
    closeSwipe();
    m_openRow = row;
    // Kept, so the buttons' indices and finishSwipe refer to the same list of actions that the row
    // shows.
    m_swipe = *configuration;
    view->setActions(m_swipe.actions, [this](int index) {
        // Indices are checked against m_swipe, which closeSwipe empties, so a click after closing
        // runs nothing.
        if (index >= 0 && index < m_swipe.actions.size())
            runAction(m_swipe.actions.at(index));
    });
    return true;
}

void ListTableView::finishSwipe()
{
    ListTableRow *view = m_rows.value(m_openRow);
    if (!view) {
        closeSwipe();
        return;
    }
    const int open = view->actionsWidth();
    // For a row 400 wide with 120 of actions, a full swipe needs more than 120 and at least 240
    // revealed.
    const bool fullSwipe = view->revealedWidth() > open && view->revealedWidth() >= view->width() * 6 / 10;
    if (fullSwipe && m_swipe.performsFirstActionWithFullSwipe && !m_swipe.actions.isEmpty()) {
        runAction(m_swipe.actions.first());
        return;
    }
    // Half way or more opens the actions (a full swipe included); less closes.
    if (view->revealedWidth() * 2 >= open)
        view->setRevealedWidth(open);
    else
        closeSwipe();
}

void ListTableView::closeSwipe()
{
    if (m_openRow < 0)
        return;
    if (ListTableRow *view = m_rows.value(m_openRow))
        view->clearActions();
    m_openRow = -1;
    m_swipe = {};
    // A swipe closed mid-drag ends the gesture, so further moves do not act on a closed row and
    // the release does nothing.
    if (m_gesture == Gesture::Swiping)
        m_gesture = Gesture::Finished;
}

void ListTableView::runAction(const ContextualAction &action)
{
    QPointer<ListTableView> self(this);
    // The completion holds only a weak pointer, so a handler may call it after the list has been
    // destroyed.
    const auto completion = [self](bool) {
        if (self)
            self->closeSwipe();
    };
    // A copy: the handler may reload the table, which drops the actions.
    const ContextualAction::Handler handler = action.handler;
    if (handler)
        handler(completion);
}

QMenu *ListTableView::rowMenu() const
{
    return m_menu;
}

void ListTableView::showContextMenu(const IndexPath &indexPath, const QPoint &globalPos, bool byKeys)
{
    const auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    const std::optional<SwipeActionsConfiguration> configuration = delegate->trailingSwipeActions(*this, indexPath);
    // A row without trailing actions gets no menu, even when Move Up or Move Down would apply.
    if (!configuration || configuration->actions.isEmpty())
        return;
    // Only one menu exists at a time; closing the earlier one deletes it, through
    // WA_DeleteOnClose.
    if (m_menu)
        m_menu->close();
    // No parent widget: a popup menu is the application's, beside its
    // windows, which is where a screen reader looks for it (a menu inside the
    // list would be a child the list does not have). It goes with the list.
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("tavrixRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Held weakly by the entries' lambdas, since the tracker dies with the menu.
    const QPointer<KeysInMenu> keys = new KeysInMenu(byKeys, menu);
    for (const ContextualAction &action : configuration->actions) {
        QAction *entry = menu->addAction(menuIcon(action), action.title);
        // The name follows the title, for example "rowMenuAction:Delete" for an action titled
        // Delete.
        entry->setObjectName(QStringLiteral("rowMenuAction:%1").arg(action.title));
        if (action.style == ContextualAction::Style::Destructive) {
            // Chosen by keys (however the menu opened), it is a key that
            // deletes: it asks first, as the Delete key does (and does nothing
            // without a question). Clicked, it deletes, as the swipe's button.
            connect(entry, &QAction::triggered, this, [this, indexPath, action, keys] {
                if (!keys || !keys->byKeys()) {
                    runAction(action);
                    return;
                }
                if (!m_deleteQuestion)
                    return;
                QPointer<ListTableView> self(this);
                const DeleteQuestion question = m_deleteQuestion;
                question(indexPath, [self, action] {
                    if (self)
                        self->runAction(action);
                });
            });
            continue;
        }
        connect(entry, &QAction::triggered, this, [this, action] { runAction(action); });
    }
    // What dragging a row does, one place at a time, for keys and menus.
    if (canReorder()) {
        const int row = indexPath.row;
        const struct {
            QString title;
            int step;
        } moves[] = {{tr("Move Up"), -1}, {tr("Move Down"), 1}};
        for (const auto &move : moves) {
            // Only moves that stay inside the table are offered: row 0 has no Move Up, and the
            // last row has no Move Down.
            if (row + move.step < 0 || row + move.step >= m_rowCount)
                continue;
            QAction *entry = menu->addAction(move.title);
            entry->setObjectName(QStringLiteral("rowMenuAction:%1").arg(move.title));
            const int step = move.step;
            connect(entry, &QAction::triggered, this, [this, row, step] { moveRow(row, step); });
        }
    }
    m_menu = menu;
    // winId creates the native window now, so windowHandle is not null when the transient parent
    // is set before the menu shows.
    menu->winId();
    if (QWindow *over = window()->windowHandle())
        menu->windowHandle()->setTransientParent(over);
    menu->popup(globalPos);
    // Opened by keys, it is on its first entry, which the keys and a screen
    // reader start from; and it has the focus, as Qt gives it to a menu whose
    // entry was chosen by keys.
    if (byKeys) {
        // The configuration has at least one action, so the menu always has a first entry.
        menu->setActiveAction(menu->actions().constFirst());
        menu->setFocus(Qt::PopupFocusReason);
    }
}

void ListTableView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to the base class, which may raise the context menu event.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    if (m_openRow >= 0) {
        // A press anywhere but on the actions closes them, and is only that.
        closeSwipe();
        m_gesture = Gesture::Finished;
        return;
    }
    const QPoint pos = event->position().toPoint();
    const std::optional<IndexPath> pressed = indexPathForRow(pos);
    // A press on a row starts a pending gesture. The first long enough move turns it into a swipe
    // or a drag; a release with no such move turns it into a tap.
    m_gesture = pressed ? Gesture::Pending : Gesture::None;
    m_pressRow = pressed ? pressed->row : -1;
    m_pressPos = pos;
}

void ListTableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (m_gesture == Gesture::Pending) {
        const QPoint delta = pos - m_pressPos;
        // Below the system's drag distance nothing is decided yet.
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        // A mostly horizontal move swipes, and a mostly vertical one drags the row when dragging
        // is enabled; a tie counts as vertical.
        if (std::abs(delta.x()) > std::abs(delta.y())) {
            // Only trailing actions: a drag to the right opens nothing.
            m_gesture = delta.x() < 0 && beginSwipe(m_pressRow) ? Gesture::Swiping : Gesture::Finished;
        } else {
            m_gesture = Gesture::Finished;
            if (m_dragInteractionEnabled)
                beginDrag(m_pressRow, m_pressPos);
            return;
        }
    }
    if (m_gesture == Gesture::Swiping) {
        if (ListTableRow *view = m_rows.value(m_openRow))
            view->setRevealedWidth(m_pressPos.x() - pos.x());
    }
}

void ListTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    if (gesture == Gesture::Pending) {
        const std::optional<IndexPath> released = indexPathForRow(event->position().toPoint());
        // A tap needs the press and the release to land on the same row.
        if (released && released->row == m_pressRow)
            tapRow(*released);
    } else if (gesture == Gesture::Swiping) {
        finishSwipe();
    }
}

void ListTableView::contextMenuEvent(QContextMenuEvent *event)
{
    std::optional<IndexPath> indexPath;
    QPoint globalPos = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // Opened by keys, the menu belongs to the selected row and appears at the centre of that
        // row. Without a selected row the event is ignored.
        indexPath = indexPathForSelectedRow();
        if (indexPath)
            globalPos = viewport()->mapToGlobal(rectForRow(indexPath->row).center());
    } else {
        indexPath = indexPathForRow(event->pos());
    }
    if (!indexPath) {
        // Ignored events can go on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    showContextMenu(*indexPath, globalPos, event->reason() == QContextMenuEvent::Keyboard);
}

void ListTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (m_rowCount == 0)
            break;
        const int step = event->key() == Qt::Key_Up ? -1 : 1;
        // The first arrow press with no selection lands on row 0 in either direction. Later
        // presses step one row and stop at the ends.
        const int row = m_selectedRow < 0 ? 0 : std::clamp(m_selectedRow + step, 0, m_rowCount - 1);
        scrollToRow(row);
        setSelectedRow(row);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key is one tap.
        if (!event->isAutoRepeat())
            if (const std::optional<IndexPath> selected = indexPathForSelectedRow())
                tapRow(*selected);
        return;
    case Qt::Key_Delete:
        // Asks first (see setDeleteQuestion).
        if (!event->isAutoRepeat())
            runDestructiveAction();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (m_rowCount > 0) {
            const int row = event->key() == Qt::Key_Home ? 0 : m_rowCount - 1;
            scrollToRow(row);
            setSelectedRow(row);
        }
        return;
    case Qt::Key_Escape:
        // Escape closes an open swipe; otherwise the key goes on to the scroll area.
        if (m_openRow >= 0) {
            closeSwipe();
            return;
        }
        break;
    default:
        break;
    }
    // Other keys, and arrows on an empty list, go to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
}

// ---- drag and drop ---------------------------------------------------------------

QString ListTableView::tableDragFormat()
{
    return QStringLiteral("application/x-tavrix-table-drag");
}

void ListTableView::beginDrag(int row, const QPoint &pressPos)
{
    const IndexPath source{0, row};
    QList<DragItem> items;
    Qt::DropActions actions = Qt::CopyAction;
    if (const auto delegate = m_dragDelegate.lock()) {
        items = delegate->itemsForBeginning(*this, source);
        if (delegate->dragSessionAllowsMoveOperation(*this))
            actions |= Qt::MoveAction;
    }
    // Only the first item's provider supplies the payload. A drag with no items, or with no data,
    // never starts.
    if (items.isEmpty() || !items.first().itemProvider)
        return;
    QByteArray payload;
    items.first().itemProvider->loadData(ListUIModel::dataTypeIdentifier(),
                                         [&payload](const std::optional<QByteArray> &data, const QString &) {
                                             if (data)
                                                 payload = *data;
                                         });
    if (payload.isEmpty())
        return;
    // A fresh random token in the MIME data marks this drag, so isOwnDrag can tell the table's own
    // drag from another drag carrying the same data type.
    const QByteArray token = QUuid::createUuid().toByteArray();
    auto *mimeData = new QMimeData;
    mimeData->setData(ListUIModel::dataTypeIdentifier(), payload);
    mimeData->setData(tableDragFormat(), token);
    QList<IndexPath> sources;
    // Every starting item comes from the pressed row, which keeps sources parallel to items.
    for (qsizetype i = 0; i < items.size(); ++i)
        sources.append(source);
    m_activeDrag = ActiveDrag{token, items, sources};

    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(mimeData);
    if (ListTableRow *view = m_rows.value(row)) {
        drag->setPixmap(view->grab());
        drag->setHotSpot(pressPos - view->geometry().topLeft());
    }
    QPointer<ListTableView> self(this);
    // A drag executor, when one is set, runs the drag in place of exec.
    if (m_dragExecutor)
        m_dragExecutor(drag);
    else
        drag->exec(actions, actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    // exec blocks until the drag ends, and the list may be destroyed in the meantime; the guard
    // stops here if it was.
    if (!self)
        return;
    // The drag state is cleared whatever the outcome.
    m_activeDrag.reset();
    hideDropIndicator();
    if (drag)
        drag->deleteLater();
}

bool ListTableView::addToActiveDrag(const IndexPath &indexPath, const QPointF &point)
{
    const auto delegate = m_dragDelegate.lock();
    if (!m_activeDrag || !delegate)
        return false;
    // Items added during the drag record the row they came from, keeping sources parallel to
    // items.
    const QList<DragItem> items = delegate->itemsForAddingTo(*this, indexPath, point);
    for (const DragItem &item : items) {
        m_activeDrag->items.append(item);
        m_activeDrag->sources.append(indexPath);
    }
    return !items.isEmpty();
}

bool ListTableView::isOwnDrag(const QMimeData *mimeData) const
{
    // Matches by token, so the table's own data type arriving from another drag is treated as
    // foreign.
    return m_activeDrag && mimeData && mimeData->data(tableDragFormat()) == m_activeDrag->token;
}

DropSession ListTableView::sessionFor(const QMimeData *mimeData) const
{
    DropSession session;
    session.mimeData = mimeData;
    // A drag from elsewhere counts as one item.
    session.itemCount = isOwnDrag(mimeData) ? static_cast<int>(m_activeDrag->items.size()) : 1;
    return session;
}

int ListTableView::insertionIndexAt(const QPoint &viewportPoint)
{
    const qint64 y = viewportPoint.y() + static_cast<qint64>(verticalScrollBar()->value());
    const int row = rowAtContentY(y);
    if (row < 0)
        return y < 0 ? 0 : m_rowCount;
    // Gives the gap index: the upper half of a row gives that row, and the lower half gives the
    // next. For row 2 spanning 80 to 120, a y of 99 gives 2 and a y of 100 gives 3. Above the
    // content it gives 0, and below it m_rowCount.
    return y < offsetOf(row) + heightAt(row) / 2 ? row : row + 1;
}

std::optional<IndexPath> ListTableView::destinationAt(const QPoint &viewportPoint, const QMimeData *mimeData)
{
    const qint64 y = viewportPoint.y() + static_cast<qint64>(verticalScrollBar()->value());
    // Empty space below the last row, or an empty table, has no destination.
    if (m_rowCount == 0 || y >= offsetOf(m_rowCount))
        return std::nullopt;
    const int insertion = insertionIndexAt(viewportPoint);
    // Qt speaks of the gap a row goes into; the drop delegate of the place the
    // row ends up at, which for a row moved down is one less.
    if (isOwnDrag(mimeData) && !m_activeDrag->sources.isEmpty()) {
        const int source = m_activeDrag->sources.first().row;
        // Row 1 dropped into gap 4 ends up at row 3; dropped into gap 0, it ends up at row 0. Only
        // the first source row is used.
        return IndexPath{0, insertion > source ? insertion - 1 : insertion};
    }
    return IndexPath{0, insertion};
}

bool ListTableView::proposeDrop(QDropEvent *event)
{
    const auto delegate = m_dropDelegate.lock();
    const QPoint pos = event->position().toPoint();
    if (!delegate) {
        hideDropIndicator();
        return false;
    }
    const DropSession session = sessionFor(event->mimeData());
    const DropProposal proposal = delegate->dropSessionDidUpdate(*this, session, destinationAt(pos, event->mimeData()));
    Qt::DropAction action = Qt::IgnoreAction;
    // Cancel and Forbidden map to no action. So does an action that the drag does not allow, which
    // refuses the spot and hides the indicator.
    if (proposal.operation == DropProposal::Operation::Move)
        action = Qt::MoveAction;
    else if (proposal.operation == DropProposal::Operation::Copy)
        action = Qt::CopyAction;
    if (action == Qt::IgnoreAction || !(event->possibleActions() & action)) {
        hideDropIndicator();
        return false;
    }
    event->setDropAction(action);
    // The indicator marks the gap, not the destination that the delegate was given.
    showDropIndicator(insertionIndexAt(pos));
    return true;
}

void ListTableView::dragEnterEvent(QDragEnterEvent *event)
{
    const auto delegate = m_dropDelegate.lock();
    // canHandle decides once, on entry, whether the list takes part in this drag at all.
    if (!delegate || !delegate->canHandle(*this, sessionFor(event->mimeData()))) {
        event->ignore();
        return;
    }
    // Taken even when this spot refuses it, so that moves keep coming.
    proposeDrop(event);
    event->accept();
}

void ListTableView::dragMoveEvent(QDragMoveEvent *event)
{
    // Scrolls before proposing, so the indicator is placed at the position after the scroll.
    autoScrollNear(event->position().toPoint());
    if (proposeDrop(event))
        event->accept();
    else
        event->ignore();
}

void ListTableView::dragLeaveEvent(QDragLeaveEvent *event)
{
    hideDropIndicator();
    event->accept();
}

void ListTableView::dropEvent(QDropEvent *event)
{
    hideDropIndicator();
    const auto delegate = m_dropDelegate.lock();
    // The proposal is asked for again at the drop point; a refusal there ignores the drop.
    if (!delegate || !proposeDrop(event)) {
        hideDropIndicator();
        event->ignore();
        return;
    }
    hideDropIndicator();
    DropCoordinator coordinator;
    coordinator.destinationIndexPath = destinationAt(event->position().toPoint(), event->mimeData());
    // For the table's own drag, each item's bytes are read from its provider and paired with its
    // source row. A drop from elsewhere is one item holding the MIME data's bytes and no source.
    if (isOwnDrag(event->mimeData())) {
        for (qsizetype i = 0; i < m_activeDrag->items.size(); ++i) {
            QByteArray data;
            if (const ListUIModelPtr &provider = m_activeDrag->items.at(i).itemProvider)
                provider->loadData(ListUIModel::dataTypeIdentifier(),
                                   [&data](const std::optional<QByteArray> &bytes, const QString &) {
                                       if (bytes)
                                           data = *bytes;
                                   });
            coordinator.items.append({m_activeDrag->sources.value(i), data});
        }
    } else {
        coordinator.items.append({std::nullopt, event->mimeData()->data(ListUIModel::dataTypeIdentifier())});
    }
    // Accepted before performDrop, which may reload the table.
    event->accept();
    delegate->performDrop(*this, coordinator);
}

void ListTableView::showDropIndicator(int insertionIndex)
{
    const int y = static_cast<int>(offsetOf(insertionIndex) - verticalScrollBar()->value());
    // A 2-pixel line covering the pixel above the gap's top edge and the edge itself, kept inside
    // the viewport at the top.
    m_dropIndicator->setGeometry(0, std::max(0, y - 1), viewport()->width(), 2);
    m_dropIndicator->show();
    m_dropIndicator->raise();
}

void ListTableView::hideDropIndicator()
{
    m_dropIndicator->hide();
}

void ListTableView::autoScrollNear(const QPoint &viewportPoint)
{
    QScrollBar *bar = verticalScrollBar();
    // Each drag move within 24 pixels of an edge scrolls by 12 pixels; the scroll bar clamps the
    // value at its ends.
    if (viewportPoint.y() < autoScrollMargin)
        bar->setValue(bar->value() - autoScrollStep);
    else if (viewportPoint.y() > viewport()->height() - autoScrollMargin)
        bar->setValue(bar->value() + autoScrollStep);
}

} // namespace Tavrix
