#include "SectionTableView.h"

#include "LocalizationTable.h"
#include "UiAppearance.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Return and Space report the current row, as a click does; Esc goes to
// the table's owner; the focus coming and going tells the table.
class RowKeys : public QObject {
public:
    RowKeys(std::function<void()> pressed, std::function<bool()> escape, std::function<void(QEvent::Type)> focus,
            QObject *parent)
        : QObject(parent), m_pressed(std::move(pressed)), m_escape(std::move(escape)), m_focus(std::move(focus))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            m_focus(event->type());
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape)
            return m_escape();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            return false;
        m_pressed();
        return true;
    }

private:
    std::function<void()> m_pressed;
    std::function<bool()> m_escape;
    std::function<void(QEvent::Type)> m_focus;
};

bool keyboardInUse()
{
    const QVariant keyboard = qApp->property("keyboardInUse");
    return !keyboard.isValid() || keyboard.toBool();
}

} // namespace

SectionTableView::SectionTableView(QWidget *parent)
    : QWidget(parent), m_header(new QLabel(this)), m_list(new QListWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header->setObjectName(QStringLiteral("sectionHeader"));
    m_header->setContentsMargins(16, 16, 16, 6);
    QFont small = m_header->font();
    small.setPixelSize(13);
    m_header->setFont(small);
    QPalette grey = m_header->palette();
    grey.setColor(QPalette::WindowText, UiAppearance::secondaryTextColor());
    m_header->setPalette(grey);
    column->addWidget(m_header);
    m_list->setObjectName(QStringLiteral("tableRows"));
    m_list->setAccessibleName(localizedString(QStringLiteral("Places")));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A light mark, so that the black text of a chosen row stays readable.
    m_list->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: #e5e5ea; }"));
    column->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { select(m_list->row(item)); });
    m_list->installEventFilter(
        new RowKeys([this] { select(m_list->currentRow()); }, [this] { return escapePressed && escapePressed(); },
                    [this](QEvent::Type type) { focusChanged(type == QEvent::FocusIn); }, m_list));
}

void SectionTableView::setHeaderTitle(const QString &title)
{
    m_header->setText(title);
    // The list is read by its heading ("Search Results near London").
    m_list->setAccessibleName(title.isEmpty() ? localizedString(QStringLiteral("Places")) : title);
}

QString SectionTableView::headerTitle() const
{
    return m_header->text();
}

void SectionTableView::setCells(const QList<QWidget *> &cells, int rowHeight)
{
    m_list->clear();
    setKeptRow(-1);
    for (QWidget *cell : cells) {
        auto *item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, rowHeight));
        // The row draws no text of its own: a screen reader reads its
        // cell's name, else the texts the cell shows.
        QString said = cell->accessibleName();
        if (said.isEmpty()) {
            QStringList texts;
            for (QLabel *label : cell->findChildren<QLabel *>())
                if (!label->text().isEmpty())
                    texts.append(label->text());
            said = texts.join(QStringLiteral(", "));
        }
        item->setData(Qt::AccessibleTextRole, said);
        m_list->setItemWidget(item, cell);
    }
    // Rows that come while the list has the keyboard's focus (a search
    // answered after Tab went on to its list) give it a current row, as
    // entering it by Tab does.
    if (m_list->hasFocus() && m_list->currentRow() < 0 && m_list->count() > 0 && keyboardInUse())
        m_list->setCurrentRow(0);
}

int SectionTableView::numberOfRows() const
{
    return m_list->count();
}

QWidget *SectionTableView::cell(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    return item ? m_list->itemWidget(item) : nullptr;
}

QRect SectionTableView::rowRect(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    if (!item)
        return {};
    const QRect inViewport = m_list->visualItemRect(item);
    return QRect(m_list->viewport()->mapTo(this, inViewport.topLeft()), inViewport.size());
}

bool SectionTableView::moveCurrentRow(int delta)
{
    if (m_list->count() == 0)
        return false;
    const int current = currentRow();
    const int next = current < 0 ? (delta > 0 ? 0 : m_list->count() - 1)
                                 : std::clamp(current + delta, 0, static_cast<int>(m_list->count()) - 1);
    if (m_list->hasFocus()) {
        m_list->setCurrentRow(next);
        return true;
    }
    // Chosen from outside (the search field keeps the focus): shown
    // selected, kept for when the list gets the focus.
    m_list->selectionModel()->select(m_list->model()->index(next, 0), QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->item(next));
    setKeptRow(next);
    return true;
}

int SectionTableView::currentRow() const
{
    return m_list->hasFocus() ? m_list->currentRow() : m_keptRow;
}

QString SectionTableView::rowText(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    return item ? item->data(Qt::AccessibleTextRole).toString() : QString();
}

void SectionTableView::setKeptRow(int row)
{
    if (m_keptRow == row)
        return;
    m_keptRow = row;
    if (keptRowChanged)
        keptRowChanged(row);
}

void SectionTableView::focusChanged(bool in)
{
    if (in) {
        // The row kept while the focus was away is the keyboard's again;
        // entered by keys without one, the list starts on its first row.
        if (m_keptRow >= 0 && m_keptRow < m_list->count())
            m_list->setCurrentRow(m_keptRow);
        else if (m_list->currentRow() < 0 && m_list->count() > 0 && keyboardInUse())
            m_list->setCurrentRow(0);
        setKeptRow(-1);
        return;
    }
    // A menu or another window taking the keyboard for a while changes nothing.
    if (m_list->hasFocus())
        return;
    // Qt's accessibility says a list's current row has the focus, whether the
    // list has it or not: a reader would find it beside what has. The row
    // stays shown selected and is kept for the list's next turn.
    if (m_list->currentRow() >= 0)
        setKeptRow(m_list->currentRow());
    m_list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void SectionTableView::select(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    // Shown deselected once tapped.
    m_list->clearSelection();
    setKeptRow(-1);
    if (didSelectRow)
        didSelectRow(row);
}
