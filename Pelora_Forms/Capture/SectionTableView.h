#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;

// A table of one section: a header title over rows of cells. A click on a
// row, or Return or Space on the current one, reports the row; the row is
// then shown deselected again. Only while the list has the focus does it
// have a current row (what a screen reader takes for the focused one); the
// keyboard's row is kept, shown selected, while the focus is elsewhere.
class SectionTableView : public QWidget {
    Q_OBJECT
public:
    explicit SectionTableView(QWidget *parent = nullptr);

    void setHeaderTitle(const QString &title);
    QString headerTitle() const;
    QLabel *headerLabel() const { return m_header; }

    // Replaces the rows; the table takes the cells.
    void setCells(const QList<QWidget *> &cells, int rowHeight);
    int numberOfRows() const;
    QWidget *cell(int row) const;
    // The row's place in the table's own coordinates, for clicking it.
    QRect rowRect(int row) const;
    QListWidget *list() const { return m_list; }

    // Moves the keyboard's row by delta (Up and Down from a search field);
    // false when there are no rows.
    bool moveCurrentRow(int delta);
    // The keyboard's row: the current one while the list has the focus, the
    // kept one while it has not; -1 for none.
    int currentRow() const;
    // What a screen reader reads for the row.
    QString rowText(int row) const;

    std::function<void(int row)> didSelectRow;
    // The row kept for the keyboard while the focus is elsewhere changed
    // (-1: none is).
    std::function<void(int row)> keptRowChanged;
    // Esc on the list: true when its owner closed something for it (else the
    // key goes on, to what goes back).
    std::function<bool()> escapePressed;

private:
    void select(int row);
    void focusChanged(bool in);
    void setKeptRow(int row);

    QLabel *m_header;
    QListWidget *m_list;
    int m_keptRow = -1;
};
