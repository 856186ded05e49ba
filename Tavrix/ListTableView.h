#pragma once

#include "DragItem.h"
#include "IndexPath.h"
#include "SwipeActionsConfiguration.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDrag;
class QMenu;
class QMimeData;

namespace Tavrix {

class ListTableRow;
class TableViewDataSource;
class TableViewDelegate;
class TableViewDragDelegate;
class TableViewDropDelegate;
struct DropSession;

// A vertically scrolling list of rows of one section, with the row handling a
// person expects: a click selects a row, dragging a row to the left reveals
// its trailing actions (also offered in the row's context menu, which the
// menu key opens on its first entry), dragging it up or down starts a drag
// and drop.
//
// Rows are made lazily: only rows in view have a row widget and a cell, asked
// of the data source as they come into view and given back to a reuse pool
// as they leave it, so a long list costs what a screenful does. Row heights
// come from the cells (automatic dimension) and are estimated for rows not
// yet seen.
//
// The table holds its data source and delegates weakly; it never changes its
// rows on its own: drops go to the drop delegate.
class ListTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int automaticDimension = -1;
    static constexpr int defaultRowHeight = 44;

    using CellFactory = std::function<QWidget *(QWidget *parent)>;
    // Asks the person before the Delete key runs a row's destructive action,
    // and calls confirmed once they agreed (never when they did not).
    using DeleteQuestion = std::function<void(const IndexPath &indexPath, std::function<void()> confirmed)>;
    // Runs a prepared drag to its end (by default QDrag::exec) and returns
    // the action it ended with.
    using DragExecutor = std::function<Qt::DropAction(QDrag *drag)>;

    explicit ListTableView(QWidget *parent = nullptr);
    ~ListTableView() override;

    // Cells by reuse identifier. An empty factory unregisters.
    void registerCell(const QString &identifier, CellFactory factory);
    // A cell put back by a row that left view, or a new one from the factory;
    // nullptr when nothing is registered or the factory makes nothing.
    QWidget *dequeueReusableCell(const QString &identifier);

    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    void setDragDelegate(std::weak_ptr<TableViewDragDelegate> dragDelegate);
    void setDropDelegate(std::weak_ptr<TableViewDropDelegate> dropDelegate);
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }
    std::shared_ptr<TableViewDragDelegate> dragDelegate() const { return m_dragDelegate.lock(); }
    std::shared_ptr<TableViewDropDelegate> dropDelegate() const { return m_dropDelegate.lock(); }

    // The Delete key runs the selected row's destructive action only through
    // this question: a key is one press where a swipe takes two gestures.
    // Without a question the key deletes nothing.
    void setDeleteQuestion(DeleteQuestion question) { m_deleteQuestion = std::move(question); }
    bool hasDeleteQuestion() const { return static_cast<bool>(m_deleteQuestion); }

    // The row's menu while it is open: a popup window of its own, not a
    // child of the list.
    QMenu *rowMenu() const;

    bool dragInteractionEnabled() const { return m_dragInteractionEnabled; }
    // Rows can be reordered: dragging is on and both drag delegates are set.
    // The row's menu then also offers "Move Up" and "Move Down".
    bool canReorder() const;
    // Moves a row one place up (step -1) or down (+1) as dragging it there
    // does (through the drop delegate); it stays the selected row once the
    // list is shown again. False when it can't move.
    bool moveRow(int row, int step);
    void setDragInteractionEnabled(bool enabled) { m_dragInteractionEnabled = enabled; }

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &colour);

    // Asks the data source again for everything; clears the selection and
    // closes open actions.
    void reloadData();
    // Tells the table that rows were added at these positions of section 0,
    // after the data source already counts them.
    void insertRows(const QList<IndexPath> &indexPaths);

    int numberOfSections() const;
    int numberOfRows(int section) const;

    // The rows in view now, in order, and their widgets.
    QList<int> visibleRows() const;
    ListTableRow *rowView(int row) const;
    // The cell of a row in view; nullptr for a row out of view.
    QWidget *cellForRow(const IndexPath &indexPath) const;
    // Where a row is, in viewport coordinates (it may be out of view).
    QRect rectForRow(int row) const;
    std::optional<IndexPath> indexPathForRow(const QPoint &viewportPoint) const;
    void scrollToRow(int row);

    std::optional<IndexPath> indexPathForSelectedRow() const;
    // The row whose trailing actions are open, if any.
    std::optional<IndexPath> indexPathForSwipedRow() const;
    void closeSwipe();

    // Drag and drop.
    bool hasActiveDrag() const { return m_activeDrag.has_value(); }
    // Adds the drag delegate's items for the row to the running drag of this
    // table; false when there is none or the row adds nothing.
    bool addToActiveDrag(const IndexPath &indexPath, const QPointF &point = {});
    void setDragExecutor(DragExecutor executor) { m_dragExecutor = std::move(executor); }
    // The drag format that tells this table's own drags apart.
    static QString tableDragFormat();

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Gesture { None, Pending, Swiping, Finished };

    struct ActiveDrag {
        QByteArray token;
        QList<DragItem> items;
        QList<IndexPath> sources;
    };

    // Layout of the rows in view.
    void layoutRows();
    void layoutPass();
    ListTableRow *ensureRow(int row, int width);
    void recycleRow(ListTableRow *row);
    void recycleAllRows();
    int measureCell(QWidget *cell, int width) const;
    void setRowHeightAt(int row, int height);
    // Offsets are worked out lazily, up to the row asked for.
    qint64 offsetOf(int row) const;
    int heightAt(int row) const;
    int rowAtContentY(qint64 y) const;
    void resetHeights(int count);
    void setSelectedRow(int row);
    // With the focus and the keyboard in use (Tab says it is), the list
    // always has a row for arrows, Return, Delete and the menu key: the
    // first, or the last when it was entered backwards.
    void takeCurrentRow(bool last = false, bool byTab = false);
    void showCurrentRow();
    // Tells screen readers which row the keyboard is on, while the list has
    // the focus.
    void announceCurrentRow();
    void runDestructiveAction();

    // Taps, swipes, menus.
    void tapRow(const IndexPath &indexPath);
    bool beginSwipe(int row);
    void finishSwipe();
    void runAction(const ContextualAction &action);
    // Opened by keys, the menu starts on its first entry and its destructive
    // entry asks first (see setDeleteQuestion).
    void showContextMenu(const IndexPath &indexPath, const QPoint &globalPos, bool byKeys);

    // Drag and drop.
    void beginDrag(int row, const QPoint &pressPos);
    DropSession sessionFor(const QMimeData *mimeData) const;
    bool isOwnDrag(const QMimeData *mimeData) const;
    // The position a row inserted at pos would take (Qt's insert-before
    // index); count() below the last row.
    int insertionIndexAt(const QPoint &viewportPoint);
    std::optional<IndexPath> destinationAt(const QPoint &viewportPoint, const QMimeData *mimeData);
    bool proposeDrop(QDropEvent *event);
    void showDropIndicator(int insertionIndex);
    void hideDropIndicator();
    void autoScrollNear(const QPoint &viewportPoint);

    // The focus is coming in: the row is said after the list, not before.
    bool m_enteringFocus = false;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    std::weak_ptr<TableViewDragDelegate> m_dragDelegate;
    std::weak_ptr<TableViewDropDelegate> m_dropDelegate;

    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<QPointer<QWidget>>> m_reusePool;
    QHash<int, ListTableRow *> m_rows; // rows in view, by position
    QList<ListTableRow *> m_freeRows;

    int m_rowCount = 0;
    int m_rowHeight = automaticDimension;
    std::vector<int> m_heights;            // measured height, -1 while only estimated
    mutable std::vector<qint64> m_offsets; // top of each row, and the end
    mutable int m_offsetsValidUpTo = 0;    // m_offsets[0..this] are right
    int m_estimatedHeight = defaultRowHeight;
    qint64 m_measuredSum = 0;
    int m_measuredCount = 0;
    int m_measuredWidth = -1;
    bool m_inLayout = false;
    bool m_layoutAgain = false;

    int m_selectedRow = -1;
    int m_followRow = -1;
    Gesture m_gesture = Gesture::None;
    QPoint m_pressPos;
    int m_pressRow = -1;
    int m_openRow = -1;
    SwipeActionsConfiguration m_swipe;
    QPointer<QMenu> m_menu;

    DeleteQuestion m_deleteQuestion;
    bool m_dragInteractionEnabled = false;
    std::optional<ActiveDrag> m_activeDrag;
    DragExecutor m_dragExecutor;
    QWidget *m_dropIndicator = nullptr;
};

} // namespace Tavrix
