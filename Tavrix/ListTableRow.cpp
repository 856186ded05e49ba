/*
 * Lays out one visible row of the table: the cell fills the row and shifts left by the revealed
 * width, and the action buttons made by setActions split that width from the trailing edge.
 * Buttons are held through QPointer and deleted later, so a click handler may clear them while its
 * own click is still running. reset returns the row to the blank state the pool expects. Selection
 * paints a grey fill and is mirrored into an accessibility property.
 */
#include "ListTableRow.h"

#include "SwipeActionButton.h"

#include <QAccessible>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace Tavrix {

namespace {
// The grey a tapped row keeps while it stays selected.
const QColor selectedBackground(209, 209, 214);
} // namespace

ListTableRow::ListTableRow(QWidget *parent) : QWidget(parent)
{
    setProperty("accessibleRole", static_cast<int>(QAccessible::ListItem));
    setProperty("accessibleSelected", false);
}

void ListTableRow::accessiblePress()
{
    Q_EMIT pressed();
}

void ListTableRow::setRow(int row)
{
    m_row = row;
    // The object name carries the row number, for example "tavrixRow:3", so a row view can be
    // found by the row it shows.
    setObjectName(QStringLiteral("tavrixRow:%1").arg(row));
}

void ListTableRow::setCell(QWidget *cell)
{
    if (m_cell == cell)
        return;
    // The old cell is only hidden and stays a child; whoever called takeCell, or the table's
    // recycling, decides what becomes of it.
    takeCell();
    m_cell = cell;
    if (cell) {
        cell->setParent(this);
        // Lowered beneath the action buttons, which layoutContents raises.
        cell->lower();
        cell->show();
    }
    layoutContents();
}

QWidget *ListTableRow::takeCell()
{
    QWidget *cell = m_cell;
    m_cell = nullptr;
    if (cell)
        cell->hide();
    return cell;
}

void ListTableRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setProperty("accessibleSelected", selected);
    update();
}

void ListTableRow::setActions(const QList<ContextualAction> &actions, std::function<void(int)> triggered)
{
    clearActions();
    m_triggered = std::move(triggered);
    for (int i = 0; i < actions.size(); ++i) {
        auto *button = new SwipeActionButton(actions.at(i), this);
        // i is captured by value, so each button reports its own index.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // Copied: the handler may close the row, which drops the callback.
            const auto triggered = m_triggered;
            if (triggered)
                triggered(i);
        });
        m_buttons.append(button);
    }
    layoutContents();
}

void ListTableRow::clearActions()
{
    m_revealed = 0;
    m_triggered = nullptr;
    // Later: this may run from inside one of the buttons' click.
    for (const QPointer<SwipeActionButton> &button : std::as_const(m_buttons)) {
        if (button) {
            button->hide();
            button->deleteLater();
        }
    }
    m_buttons.clear();
    layoutContents();
}

QList<SwipeActionButton *> ListTableRow::actionButtons() const
{
    QList<SwipeActionButton *> buttons;
    for (const QPointer<SwipeActionButton> &button : m_buttons)
        if (button)
            buttons.append(button);
    return buttons;
}

int ListTableRow::actionsWidth() const
{
    int width = 0;
    for (const QPointer<SwipeActionButton> &button : m_buttons)
        if (button)
            width += button->naturalWidth();
    return width;
}

void ListTableRow::setRevealedWidth(int width)
{
    // Kept between 0 and the row's width; a row with no buttons cannot open.
    width = std::clamp(width, 0, std::max(0, this->width()));
    if (m_buttons.isEmpty())
        width = 0;
    if (width == m_revealed)
        return;
    m_revealed = width;
    layoutContents();
}

void ListTableRow::reset()
{
    clearActions();
    setSelected(false);
    m_row = -1;
}

void ListTableRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

void ListTableRow::paintEvent(QPaintEvent *)
{
    // An unselected row paints nothing of its own.
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), selectedBackground);
}

void ListTableRow::layoutContents()
{
    // Negative x slides the cell left by exactly the revealed width, so the cell's right edge
    // meets the buttons' left edge.
    if (m_cell)
        m_cell->setGeometry(-m_revealed, 0, width(), height());
    const QList<SwipeActionButton *> buttons = actionButtons();
    if (buttons.isEmpty())
        return;
    // Each button gets its share of the revealed width in proportion to its
    // natural width; the first action sits at the trailing edge.
    const int natural = std::max(1, actionsWidth());
    int right = width();
    int given = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        SwipeActionButton *button = buttons.at(i);
        const bool last = i == buttons.size() - 1;
        // With 90 revealed over natural widths of 60 and 40 (sum 100), the first button gets
        // 90*60/100 = 54 and the last gets the remaining 36. Rounding losses therefore land on the
        // last button, and the shares always add up to the revealed width.
        const int share = last ? m_revealed - given : m_revealed * button->naturalWidth() / natural;
        given += share;
        button->setGeometry(right - share, 0, share, height());
        // A share of 0 hides the button, as on a closed row.
        button->setVisible(share > 0);
        button->raise();
        right -= share;
    }
}

} // namespace Tavrix
