#include "PeloraPickerView.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

PeloraPickerView::PeloraPickerView(const QStringList &options, QWidget *parent)
    : QListWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("peloraPickerView"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // A thin light-grey border around white rows.
    setStyleSheet(QStringLiteral("#peloraPickerView { border: 1px solid rgb(211, 211, 211); background: white; }"));
    QFont font;
    font.setPixelSize(17);
    setFont(font);
    reload();
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_showing)
            return;
        m_chosenRow = row;
        pickerViewDidSelectRow(row);
    });
    // The current option clicked again is chosen too (a list opened by keys
    // shows its first option without choosing it); a click that made its
    // option current has chosen it already.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (row(item) != std::exchange(m_chosenRow, -1))
            pickerViewDidSelectRow(row(item));
    });
}

void PeloraPickerView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        pickerViewDidSelectRow(currentRow());
        event->ignore();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void PeloraPickerView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Qt's list tells a screen reader that its new current row has the
    // focus even when the list has not: opened by keys, the keyboard stays
    // on the row above, and so must the reader.
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void PeloraPickerView::setOptions(const QStringList &options)
{
    m_options = options;
    reload();
}

void PeloraPickerView::reload()
{
    const QSignalBlocker quiet(this);
    clear();
    for (const QString &option : m_options) {
        auto *item = new QListWidgetItem(option, this);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(0, rowHeight));
        item->setToolTip(option);
    }
    updateGeometry();
}

void PeloraPickerView::showRow(int row)
{
    m_showing = true;
    m_chosenRow = -1;
    setCurrentRow(row);
    if (row >= 0 && row < count())
        scrollToItem(item(row), QAbstractItemView::PositionAtCenter);
    m_showing = false;
}

void PeloraPickerView::pickerViewDidSelectRow(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    if (selectedCallBack)
        selectedCallBack(m_options.at(row));
}

int PeloraPickerView::listHeight() const
{
    const auto rows = std::clamp(static_cast<int>(m_options.size()), 1, static_cast<int>(visibleRows));
    return rows * rowHeight + 2 * frameWidth();
}

QSize PeloraPickerView::sizeHint() const
{
    return QSize(120, listHeight());
}

QSize PeloraPickerView::minimumSizeHint() const
{
    return QSize(40, listHeight());
}
