#pragma once

#include "BarButtonItem.h"
#include "ViewController.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <optional>

class QLineEdit;
class QListWidget;

// The searchable list of a multiple-choice row, presented over the whole
// window on a rounded, frosted panel: Cancel and Done in a toolbar, a
// "Search" field and the items below, a tick beside each chosen item.
// Ticks are kept by exact text, in the order they were made, whatever the
// search shows. Whoever presents it sets the Done and Cancel actions.
class ZwSelectionController : public ViewController {
    Q_OBJECT
public:
    explicit ZwSelectionController(QWidget *parent = nullptr);

    // Made anew each time the list is about to be shown; null before.
    QWidget *visualEffectView() const { return m_visualEffectView; }
    QListWidget *selectionTable() const { return m_selectionTable; }
    QLineEdit *searchBar() const { return m_searchBar; }

    const QStringList &selectedItem() const { return m_selectedItem; }
    void setSelectedItem(const QStringList &items);

    BarButtonItem &doneButton() { return m_doneButton; }
    BarButtonItem &backButton() { return m_backButton; }

    bool isSingleSelect() const { return m_isSingleSelect; }
    void setSingleSelect(bool single) { m_isSingleSelect = single; }

    // The items listed now (narrowed by the search).
    const QStringList &selectionArray() const { return m_selectionArray; }
    void setSelectionArray(const QStringList &items);
    // The full list as it stood when the list was last shown.
    const std::optional<QStringList> &selectionArrayCopy() const { return m_selectionArrayCopy; }

    // The search field's text changed: lists the items of the whole list
    // that hold the text (any case), or all of them when it is empty.
    void searchBarTextDidChange(const QString &text);
    // The search field's Cancel: everything listed again, the text cleared,
    // the keyboard left.
    void searchBarCancelButtonClicked();
    // Ticks or unticks the item of that row.
    void tableViewDidSelectRow(int row);

    // A picture of what the list covers, shown blurred behind the panel.
    void setBackdrop(const QPixmap &backdrop);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    void reloadTable();

    QWidget *m_visualEffectView = nullptr;
    QListWidget *m_selectionTable = nullptr;
    QLineEdit *m_searchBar = nullptr;
    QStringList m_selectedItem;
    BarButtonItem m_doneButton;
    bool m_isSingleSelect = false;
    BarButtonItem m_backButton;
    QStringList m_selectionArray;
    std::optional<QStringList> m_selectionArrayCopy;
    QImage m_blurredBackdrop;
};
