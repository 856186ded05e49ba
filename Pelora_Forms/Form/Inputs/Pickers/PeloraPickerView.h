#pragma once

#include "PeloraInputUI.h"

#include <QListWidget>
#include <QStringList>

#include <functional>

// The option list a single-choice row opens below its title line: one
// column of the options, up to five rows high, scrolling beyond. The option
// the person clicks (or reaches with the arrow keys, or confirms with
// Return) is handed to selectedCallBack. Return is left to the row too,
// which closes the list.
class PeloraPickerView : public QListWidget, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraPickerView(const QStringList &options, QWidget *parent = nullptr);

    std::function<void(const QString &)> selectedCallBack;

    QStringList options() const { return m_options; }
    void setOptions(const QStringList &options);

    // Marks row as the current one without reporting it; -1 marks none.
    void showRow(int row);
    // Reports the option of row as chosen, as a click on it does.
    void pickerViewDidSelectRow(int row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int rowHeight = 36;
    static constexpr int visibleRows = 5;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void reload();
    int listHeight() const;

    QStringList m_options;
    bool m_showing = false;
    // The row the last change of the current row chose, until a click.
    int m_chosenRow = -1;
};
