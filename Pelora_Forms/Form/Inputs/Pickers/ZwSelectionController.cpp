/*
 * Builds and runs the multiple-choice panel. viewWillAppear takes a snapshot of the full item
 * list, rebuilds the panel (toolbar, search field, list) and fills the list. Search text narrows
 * m_selectionArray from that snapshot. Clicks and Space change m_selectedItem through
 * tableViewDidSelectRow, and reloadTable turns it into check states, which the delegate draws as
 * ticks. Done, Cancel, Return, Enter and Esc run the presenter's BarButtonItem actions. The
 * setters may run before the panel exists, because reloadTable does nothing until the list is
 * built. A blurred copy of the backdrop is painted under the panel's rounded veil.
 */
#include "ZwSelectionController.h"

#include "Color.h"
#include "FocusRing.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariant>
#include <QVBoxLayout>

namespace {

// Row height the delegate reports for every item, the same 44 points as the toolbar and search
// lines.
constexpr int cellHeight = 44;

// toInt is compared with Qt::Checked, so a partly checked item does not count as ticked.
bool isTicked(const QModelIndex &index)
{
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// A plain cell: the item's text and, when ticked, a check mark at the
// trailing end; no selection highlight. The tick is the item's check state
// (what screen readers read as checked), drawn as a tick, not a box, and
// changed by the list's own keys and taps only.
class SelectionCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Returns false without forwarding, so Qt's own check toggling never runs. A tick changes only
    // through tableViewDidSelectRow, which sets check states again from m_selectedItem.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A copy of the option with the selection, hover and focus states cleared, so the text
        // draws with no highlight. Its text rect starts 16 in and ends 44 before the trailing
        // edge, leaving room for the tick.
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        const int tickRoom = 44;
        plain.rect.adjust(16, 0, -tickRoom, 0);
        QStyledItemDelegate::paint(painter, plain, index);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (isTicked(index)) {
            // The tick is centred in the 44-point trailing room. For a row running from x 0 to 399
            // its centre is at x 377. The path goes from 7 left of the centre, down 5, then up to
            // 7 right of it.
            const QPointF c(option.rect.right() - tickRoom / 2.0, option.rect.center().y());
            QPainterPath tick;
            tick.moveTo(c + QPointF(-7, 0));
            tick.lineTo(c + QPointF(-2, 5));
            tick.lineTo(c + QPointF(7, -6));
            painter->setPen(QPen(appBlueColor(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
        painter->setPen(QPen(QColor(0, 0, 0, 30), 0.5));
        // A hairline separator under each row, inset 16 from the leading edge like the text, drawn
        // half a pixel below the row's bottom.
        painter->drawLine(QPointF(option.rect.left() + 16, option.rect.bottom() + 0.5),
                          QPointF(option.rect.right(), option.rect.bottom() + 0.5));
        painter->restore();
        // The keyboard's place in the list.
        const auto *table = qobject_cast<const QAbstractItemView *>(option.widget);
        // The ring needs both the item's focus state and the list's own keyboard focus. If
        // option.widget is not a view, no ring is drawn.
        if ((option.state & QStyle::State_HasFocus) && table && table->hasFocus())
            FocusRing::paint(*painter, option.rect);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Height is fixed at cellHeight. Width is the default text width plus 60, which covers the
        // 16-point leading inset and the 44-point tick room.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 60, cellHeight);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The tick is drawn above, not Qt's box.
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
};

// Makes a flat toolbar button in the app blue at 17 pixels, weight 600 when bold and 400
// otherwise. With the border removed, keyboard focus shows as an underline.
QPushButton *barButton(const QString &objectName, const QString &title, bool bold, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 17px; font-weight: %2;"
                                         " padding: 0 16px; background: transparent; }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(appBlueColor().name(), bold ? QStringLiteral("600") : QStringLiteral("400")));
    return button;
}

} // namespace

// Only button titles and object names are set here. The actions stay empty until the presenter
// sets them, and the panel is built later in viewWillAppear.
ZwSelectionController::ZwSelectionController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("zwSelectionController"));
    m_doneButton.title = QStringLiteral("Done");
    m_doneButton.objectName = QStringLiteral("doneButton");
    m_backButton.title = QStringLiteral("Cancel");
    m_backButton.objectName = QStringLiteral("cancelButton");
}

// Before the panel exists, reloadTable returns at once; the ticks appear when viewWillAppear fills
// the list.
void ZwSelectionController::setSelectedItem(const QStringList &items)
{
    m_selectedItem = items;
    reloadTable();
}

// This sets the listed items, not the snapshot the search filters from. The snapshot changes only
// in viewWillAppear, so while the list is shown, the next search text filters the earlier snapshot
// instead of this list.
void ZwSelectionController::setSelectionArray(const QStringList &items)
{
    m_selectionArray = items;
    reloadTable();
}

void ZwSelectionController::setBackdrop(const QPixmap &backdrop)
{
    // A null pixmap clears the blur; paintEvent then draws nothing and only the panel's veil
    // shows.
    if (backdrop.isNull()) {
        m_blurredBackdrop = QImage();
    } else {
        // Shrinking to a twelfth and back smooths it into a frosted blur.
        const QImage full = backdrop.toImage();
        // For example, a 1200×840 picture shrinks to 100×70 and is scaled back up. expandedTo
        // keeps a side under 12 pixels from shrinking to zero.
        const QSize small = (full.size() / 12).expandedTo(QSize(1, 1));
        m_blurredBackdrop = full.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .scaled(full.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_blurredBackdrop.setDevicePixelRatio(backdrop.devicePixelRatio());
    }
    update();
}

void ZwSelectionController::paintEvent(QPaintEvent *)
{
    if (m_blurredBackdrop.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    // The blur is clipped to the same 20-point rounded corners as the panel's stylesheet.
    rounded.addRoundedRect(QRectF(rect()), 20, 20);
    p.setClipPath(rounded);
    p.drawImage(QRectF(rect()), m_blurredBackdrop);
}

void ZwSelectionController::viewWillAppear(bool)
{
    // The snapshot is taken before building, so every search during this showing filters from it.
    m_selectionArrayCopy = m_selectionArray;
    buildPanel();
    reloadTable();
}

void ZwSelectionController::viewDidAppear(bool)
{
    // The search field exists from viewWillAppear; it takes the focus once the view is shown.
    if (m_searchBar)
        m_searchBar->setFocus(Qt::OtherFocusReason);
}

void ZwSelectionController::buildPanel()
{
    // A fresh panel every time: the search starts empty.
    delete m_visualEffectView;
    m_selectionTable = nullptr;
    m_searchBar = nullptr;

    auto *panel = new QWidget(this);
    m_visualEffectView = panel;
    panel->setObjectName(QStringLiteral("visualEffectView"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // A light veil over the blurred picture of what lies under the list.
    panel->setStyleSheet(QStringLiteral("#visualEffectView { background: rgba(248, 248, 250, 200);"
                                        " border-radius: 20px; }"));
    // The outer layout is made on the first build and reused. Each new panel is added to it after
    // the old panel is deleted.
    auto *fill = qobject_cast<QVBoxLayout *>(layout());
    if (!fill) {
        fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    fill->addWidget(panel);

    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 30, 0, 0);
    column->setSpacing(0);

    auto *toolbar = new QWidget(panel);
    toolbar->setObjectName(QStringLiteral("selectionToolbar"));
    toolbar->setFixedHeight(44);
    auto *items = new QHBoxLayout(toolbar);
    items->setContentsMargins(0, 0, 0, 0);
    QPushButton *cancel = barButton(m_backButton.objectName, m_backButton.title, false, toolbar);
    QPushButton *done = barButton(m_doneButton.objectName, m_doneButton.title, true, toolbar);
    items->addWidget(cancel);
    items->addStretch();
    items->addWidget(done);
    // The actions are read when pressed: the presenter may set them later.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_backButton.action)
            m_backButton.action();
    });
    connect(done, &QPushButton::clicked, this, [this] {
        if (m_doneButton.action)
            m_doneButton.action();
    });
    column->addWidget(toolbar);

    auto *searchLine = new QWidget(panel);
    searchLine->setFixedHeight(44);
    auto *searchItems = new QHBoxLayout(searchLine);
    searchItems->setContentsMargins(10, 4, 0, 4);
    searchItems->setSpacing(0);
    m_searchBar = new QLineEdit(searchLine);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_searchBar->setPlaceholderText(QStringLiteral("Search"));
    m_searchBar->setAccessibleName(QStringLiteral("Search"));
    m_searchBar->setMinimumHeight(36);
    m_searchBar->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(118, 118, 128, 30); border: none;"
                                              " border-radius: 10px; padding: 0 10px; font-size: 17px; }"));
    // Filtering this field's keys lets eventFilter turn Return and Enter into Done, and Down into
    // a move to the list.
    m_searchBar->installEventFilter(this);
    QPushButton *searchCancel =
        barButton(QStringLiteral("searchCancelButton"), QStringLiteral("Cancel"), false, searchLine);
    searchItems->addWidget(m_searchBar, 1);
    searchItems->addWidget(searchCancel);
    connect(m_searchBar, &QLineEdit::textChanged, this, &ZwSelectionController::searchBarTextDidChange);
    connect(searchCancel, &QPushButton::clicked, this, &ZwSelectionController::searchBarCancelButtonClicked);
    column->addWidget(searchLine);
    column->addSpacing(6);

    m_selectionTable = new QListWidget(panel);
    m_selectionTable->setObjectName(QStringLiteral("selectionTable"));
    // Read by the row it belongs to (the presenter's title).
    m_selectionTable->setAccessibleName(title().isEmpty() ? QStringLiteral("Options") : title());
    m_selectionTable->setFrameShape(QFrame::NoFrame);
    // No item is ever selected. Ticks are check states, and the keyboard's place is the current
    // item only.
    m_selectionTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_selectionTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_selectionTable->setTextElideMode(Qt::ElideRight);
    // The delegate is parented to the list, so it goes away with the list when the panel is
    // rebuilt.
    m_selectionTable->setItemDelegate(new SelectionCellDelegate(m_selectionTable));
    m_selectionTable->viewport()->setAutoFillBackground(false);
    m_selectionTable->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    QFont font;
    font.setPixelSize(17);
    m_selectionTable->setFont(font);
    m_selectionTable->installEventFilter(this);
    // The current item wears the ring, not the whole list.
    m_selectionTable->setProperty("focusRingTarget", QVariant::fromValue<QObject *>(nullptr));
    // A click takes the same path as Space, since the delegate swallows Qt's own check toggling.
    connect(m_selectionTable, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { tableViewDidSelectRow(m_selectionTable->row(item)); });
    column->addWidget(m_selectionTable, 1);
}

void ZwSelectionController::reloadTable()
{
    if (!m_selectionTable)
        return;
    // The same items: only their ticks change, in place, so the keyboard's
    // item (and a screen reader's) stays where it is.
    bool same = m_selectionTable->count() == m_selectionArray.size();
    // Same means the same count and the same text at every position. A search that narrows or
    // reorders the list fails this test and leads to a rebuild.
    for (int i = 0; same && i < m_selectionTable->count(); ++i)
        same = m_selectionTable->item(i)->text() == m_selectionArray.at(i);
    if (same) {
        for (int i = 0; i < m_selectionTable->count(); ++i) {
            QListWidgetItem *item = m_selectionTable->item(i);
            item->setCheckState(m_selectedItem.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
        return;
    }
    // The current row and the scroll position are saved before clear and put back afterwards by
    // index. After a search the same index may hold a different item.
    const int current = m_selectionTable->currentRow();
    const int scrolled = m_selectionTable->verticalScrollBar()->value();
    m_selectionTable->clear();
    for (const QString &text : m_selectionArray) {
        auto *item = new QListWidgetItem(text, m_selectionTable);
        item->setCheckState(m_selectedItem.contains(text) ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(text);
    }
    // The row is restored only if the index still exists. For example, current row 8 is not
    // restored when the search leaves 5 items. NoUpdate restores it without selecting anything.
    if (current >= 0 && current < m_selectionTable->count())
        m_selectionTable->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    m_selectionTable->verticalScrollBar()->setValue(scrolled);
}

void ZwSelectionController::searchBarTextDidChange(const QString &text)
{
    // Always from the whole list: deleting characters brings back what they
    // had hidden.
    const QStringList all = m_selectionArrayCopy.value_or(m_selectionArray);
    // This is a case-insensitive substring match: "an" keeps both "Banana" and "ANT".
    if (!text.isEmpty()) {
        const QString wanted = text.toLower();
        QStringList kept;
        for (const QString &item : all)
            if (item.toLower().contains(wanted))
                kept.append(item);
        // m_selectedItem is untouched, so items the search hides keep their ticks.
        m_selectionArray = kept;
    } else {
        m_selectionArray = all;
    }
    reloadTable();
}

void ZwSelectionController::searchBarCancelButtonClicked()
{
    // Before the first showing there is no snapshot, and the listed items stay as they are.
    if (m_selectionArrayCopy)
        m_selectionArray = *m_selectionArrayCopy;
    if (m_searchBar) {
        m_searchBar->clear();
        m_searchBar->clearFocus();
    }
    if (m_selectionTable)
        m_selectionTable->setFocus(Qt::OtherFocusReason);
    reloadTable();
}

void ZwSelectionController::tableViewDidSelectRow(int row)
{
    // row indexes the narrowed list on screen, not the full list. A -1 from a list with no current
    // item does nothing.
    if (row < 0 || row >= m_selectionArray.size())
        return;
    const QString item = m_selectionArray.at(row);
    // An existing tick is removed. Otherwise single-select first drops every other tick, so at
    // most one remains, and the new item goes to the end, keeping ticks in the order they were
    // made.
    if (m_selectedItem.contains(item)) {
        m_selectedItem.removeOne(item);
    } else {
        if (m_isSingleSelect)
            m_selectedItem.clear();
        m_selectedItem.append(item);
    }
    // The items are unchanged, so reloadTable only updates check states, and focus and scroll stay
    // where they are.
    reloadTable();
}

void ZwSelectionController::keyPressEvent(QKeyEvent *event)
{
    // Esc reaching the controller acts as Cancel. It is accepted even when no action is set, so it
    // goes no further up.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (m_backButton.action)
            m_backButton.action();
        return;
    }
    ViewController::keyPressEvent(event);
}

bool ZwSelectionController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space ticks the item the keyboard is on; Return and Enter are Done,
        // from the list and from the search field alike.
        if (watched == m_selectionTable && key->key() == Qt::Key_Space) {
            // Auto-repeat is swallowed without acting, so holding Space does not flip the tick
            // back and forth.
            if (!key->isAutoRepeat())
                tableViewDidSelectRow(m_selectionTable->currentRow());
            // Returning true keeps the list from handling Space itself.
            return true;
        }
        if ((watched == m_selectionTable || watched == m_searchBar) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // A held Return or Enter runs Done once, and its repeats are swallowed.
            if (!key->isAutoRepeat() && m_doneButton.action)
                m_doneButton.action();
            return true;
        }
        // Down from the search field goes on to the list.
        if (watched == m_searchBar && key->key() == Qt::Key_Down && m_selectionTable && m_selectionTable->count() > 0) {
            // The count check above leaves Down to the field when the search lists nothing.
            m_selectionTable->setFocus(Qt::TabFocusReason);
            if (m_selectionTable->currentRow() < 0)
                m_selectionTable->setCurrentRow(0, QItemSelectionModel::NoUpdate);
            return true;
        }
    }
    // Tabbing into the list lands on an item, so Space has one to tick.
    if (event->type() == QEvent::FocusIn && watched == m_selectionTable && m_selectionTable->currentRow() < 0 &&
        m_selectionTable->count() > 0)
        m_selectionTable->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Events not consumed above, including the focus-in, go on to the base class.
    return ViewController::eventFilter(watched, event);
}
