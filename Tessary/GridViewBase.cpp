/*
 * Lays the tiles out in a vertically scrolling grid and turns mouse and key input on them into
 * selections. reloadGrid asks the subclass for the tile count and keeps one cell widget per tile,
 * reusing, adding or dropping cells as needed. It configures each cell with its index, then
 * layoutCells places the cells on rows of equal tiles, and each viewport resize runs that layout
 * again. One event filter serves the viewport and every cell: a left press and release inside the
 * same cell, or Return, Enter or Space, reach didSelectItem, while arrows, Home and End move the
 * focus between cells.
 */
#include "GridViewBase.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessary {

GridViewBase::GridViewBase(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("tessaryGrid"));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("tessaryScrollView"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: layoutCells sets the content's size itself to the grid's full height, and the
    // area scrolls over it.
    m_scroll->setWidgetResizable(false);
    // Transparent, so the embedding screen's background shows between tiles.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, #tessaryContent { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("tessaryContent"));
    m_scroll->setWidget(m_content);
    // Viewport resizes reach eventFilter, which lays the tiles out again for the new width.
    m_scroll->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

GridViewBase::~GridViewBase() = default;

void GridViewBase::viewDidLoad()
{
    // A grid already reloaded before it loads keeps its cells, so the tiles are not read twice.
    if (!m_reloaded)
        reloadGrid();
}

int GridViewBase::columnsForWidth(int width)
{
    // Example: width 375 fits (375 − 16) / 176 = 2 and passes the two-tile test (375 ≥ 248), so 2
    // columns; width 240 gives 1 by both, so 1 column.
    const int fitting = (width - spacing) / (minimumTileWidth + spacing);
    const int atLeast = width >= 2 * 100 + 3 * spacing ? 2 : 1;
    return std::max(atLeast, fitting);
}

QWidget *GridViewBase::cellWidgetAt(int index) const
{
    if (index < 0 || index >= m_cells.size())
        return nullptr;
    return m_cells.at(index);
}

void GridViewBase::reloadGrid()
{
    m_reloaded = true;
    // Drops cells destroyed from outside, whose guarded pointers now read null, so the trimming
    // and growing below count only live cells.
    m_cells.removeAll(nullptr);
    const int count = loadTiles();
    // Cells past the new count go on the next turn: the reload may come from
    // inside one of them (a tap, a menu action).
    while (m_cells.size() > count) {
        QPointer<QWidget> cell = m_cells.takeLast();
        cell->hide();
        cell->removeEventFilter(this);
        cell->deleteLater();
    }
    while (m_cells.size() < count) {
        QWidget *cell = makeCell(m_content);
        // Named by their position at creation; reused cells keep that name.
        cell->setObjectName(QStringLiteral("gridCell:%1").arg(m_cells.size()));
        cell->setCursor(Qt::PointingHandCursor);
        cell->setFocusPolicy(Qt::StrongFocus);
        // A tile is pressed like a button; screen readers say so.
        cell->setProperty("accessibleRole", static_cast<int>(QAccessible::Button));
        cell->installEventFilter(this);
        cell->show();
        m_cells.append(cell);
    }
    for (int i = 0; i < count; ++i)
        configureCell(m_cells.at(i), i);
    // A press begun before the reload cannot end as a tap on a cell that may now show another
    // tile.
    m_pressed = nullptr;
    layoutCells();
}

void GridViewBase::layoutCells()
{
    const int width = m_scroll->viewport()->width();
    m_columns = columnsForWidth(width);
    // Example: width 375 and 2 columns give (375 − 48) / 2 = 163 wide; height is max(150, 146) =
    // 150; used is 342, so both outer margins are 16.
    const int tileWidth = std::max(1, (width - (m_columns + 1) * spacing) / m_columns);
    const int tileHeight = std::max(minimumTileHeight, tileWidth * 9 / 10);
    const int rows = (static_cast<int>(m_cells.size()) + m_columns - 1) / m_columns;
    // Spread what is left over so both outer margins match.
    const int used = m_columns * tileWidth + (m_columns - 1) * spacing;
    const int left = std::max(0, (width - used) / 2);
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        m_cells.at(i)->setGeometry(left + column * (tileWidth + spacing), spacing + row * (tileHeight + spacing),
                                   tileWidth, tileHeight);
    }
    // Spacing sits above, between and below the rows; an empty grid is zero high.
    const int height = rows == 0 ? 0 : rows * tileHeight + (rows + 1) * spacing;
    m_content->resize(width, height);
}

int GridViewBase::indexOfCell(const QObject *cell) const
{
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells.at(i) == cell)
            return i;
    return -1;
}

bool GridViewBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Resize)
            layoutCells();
        return false;
    }
    const int index = indexOfCell(watched);
    if (index < 0)
        return false;
    auto *cell = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Reaches the cell when no control inside it took the press.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed = cell;
            // Swallowed, so the cell itself does not also act on the press.
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_pressed != cell)
            break;
        m_pressed = nullptr;
        // A release outside the pressed cell cancels the tap; the press is spent either way.
        if (cell->rect().contains(mouse->position().toPoint()))
            didSelectItem(index);
        return true;
    }
    case QEvent::KeyPress: {
        const auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            // A held key is one tap, not one per repeat.
            if (!press->isAutoRepeat())
                didSelectItem(index);
            return true;
        }
        if (moveFocus(index, key))
            return true;
        break;
    }
    case QEvent::FocusIn:
        // A tile reached by keyboard is scrolled into view, with a margin of one spacing above and
        // below.
        m_scroll->ensureWidgetVisible(cell, 0, spacing);
        break;
    default:
        break;
    }
    return false;
}

bool GridViewBase::moveFocus(int from, int key)
{
    int to = -1;
    switch (key) {
    // Left and Right follow the flat order, so they wrap from the end of one row to the start of
    // the next.
    case Qt::Key_Left:
        to = from - 1;
        break;
    case Qt::Key_Right:
        to = from + 1;
        break;
    case Qt::Key_Up:
        to = from - m_columns;
        break;
    // Example: 5 tiles in 2 columns; from 3 the next index, 5, is past the end and row 1 is not
    // the last row, so focus goes to 4; from 4, on the last row, the target is 6, which is off the
    // grid, and focus stays.
    case Qt::Key_Down:
        // From a row above a shorter last row, down lands on its last tile.
        to = from + m_columns < m_cells.size() || from / m_columns == (m_cells.size() - 1) / m_columns
                 ? from + m_columns
                 : static_cast<int>(m_cells.size()) - 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = static_cast<int>(m_cells.size()) - 1;
        break;
    default:
        return false;
    }
    // At an edge the key is spent: focus stays on the tile.
    if (to >= 0 && to < m_cells.size() && m_cells.at(to))
        m_cells.at(to)->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace Tessary
