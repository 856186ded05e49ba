#pragma once

#include "ContextualAction.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace Tavrix {

class SwipeActionButton;

// One row of the table in view: holds the row's cell and, while the row is
// swiped, its trailing action buttons. The cell slides left by the revealed
// width and the buttons fill the space it leaves. Rows are pooled by the
// table and reused as the list scrolls.
//
// A screen reader reads a row as a list item named by its cell, selected
// when it is (the app's accessibility factory reads the "accessibleRole"
// and "accessibleSelected" properties); its Press action taps it.
class ListTableRow : public QWidget {
    Q_OBJECT
public:
    explicit ListTableRow(QWidget *parent = nullptr);

    int row() const { return m_row; }
    void setRow(int row);

    QWidget *cell() const { return m_cell; }
    void setCell(QWidget *cell);
    // Gives up the cell (still a hidden child until someone takes it).
    QWidget *takeCell();

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Buttons for the actions, outermost (first) at the trailing edge; a
    // click on button i calls triggered(i).
    void setActions(const QList<ContextualAction> &actions, std::function<void(int)> triggered);
    void clearActions();
    bool hasActions() const { return !m_buttons.isEmpty(); }
    QList<SwipeActionButton *> actionButtons() const;
    // The width of all buttons at their natural size: the open position.
    int actionsWidth() const;
    int revealedWidth() const { return m_revealed; }
    void setRevealedWidth(int width);

    // Back to an empty, unselected, closed row.
    void reset();

    // A screen reader's "press": as a tap on the row.
    Q_INVOKABLE void accessiblePress();

Q_SIGNALS:
    void pressed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutContents();

    int m_row = -1;
    QPointer<QWidget> m_cell;
    bool m_selected = false;
    int m_revealed = 0;
    QList<QPointer<SwipeActionButton>> m_buttons;
    std::function<void(int)> m_triggered;
};

} // namespace Tavrix
