#pragma once

#include "ViewController.h"

#include <QList>
#include <QPointer>

class QScrollArea;

namespace Tessary {

// The untyped half of the grid screen: a vertically scrolling grid of
// square-ish tiles, two per row at phone width and more as the window widens,
// with one cell widget per tile and tap handling. GridView adds the types.
class GridViewBase : public ViewController {
    Q_OBJECT
public:
    explicit GridViewBase(QWidget *parent = nullptr);
    ~GridViewBase() override;

    void viewDidLoad() override;

    // Reads the tiles again from the current view model and configures one
    // cell per tile, in order: cells are reused, added or dropped to match.
    void reloadGrid();

    int numberOfItems() const { return static_cast<int>(m_cells.size()); }
    QWidget *cellWidgetAt(int index) const;
    QScrollArea *scrollView() const { return m_scroll; }
    int columnCount() const { return m_columns; }

    static constexpr int spacing = 16;
    static constexpr int minimumTileWidth = 160;
    static constexpr int minimumTileHeight = 150;
    // Columns for a grid this wide: at least two once two tiles can fit.
    static int columnsForWidth(int width);

protected:
    // Copies the view model's tiles; returns how many there are.
    virtual int loadTiles() = 0;
    virtual QWidget *makeCell(QWidget *parent) = 0;
    virtual void configureCell(QWidget *cell, int index) = 0;
    virtual void didSelectItem(int index) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutCells();
    int indexOfCell(const QObject *cell) const;
    // Arrow keys, Home and End move the focus over the tiles; false for
    // other keys.
    bool moveFocus(int from, int key);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QList<QPointer<QWidget>> m_cells;
    QPointer<QWidget> m_pressed;
    int m_columns = 2;
    bool m_reloaded = false;
};

} // namespace Tessary
