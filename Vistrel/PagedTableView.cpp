/*
 * A vertically paging table: rows come from the data source, and their heights come from the
 * delegate or default to the table's own height, so each row fills a page. readRows flattens
 * sections into rows with running tops; layoutCells asks the source for a cell only for rows that
 * intersect the view and retires the others into pools keyed by reuse identifier. Dragging, the
 * wheel, keys and flicks move the offset and glide it to a page. After every delegate or source
 * callback that may destroy the table, a guarded pointer is checked before any member is touched.
 */
#include "PagedTableView.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Vistrel {

namespace {
// Set on each cell a registered factory builds; retireCell reads it to pool the cell or delete it.
const char *const reuseIdentifierProperty = "vistrelReuseIdentifier";
// How far back a release looks to tell a flick from a drag that stopped.
constexpr quint64 velocityWindowMs = 100;
// One standard wheel notch in angleDelta units; smaller deltas add up until they reach it.
constexpr int wheelStep = 120;
} // namespace

PagedTableView::PagedTableView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listTableView"));
    setFocusPolicy(Qt::StrongFocus);
    // Read as a list by screen readers (the app's accessibility factory reads this).
    setProperty("accessibleRole", static_cast<int>(QAccessible::List));
    setAutoFillBackground(true);
    setBackgroundColor(m_background);
}

PagedTableView::~PagedTableView()
{
    // The running glide belongs to this table, and its handlers would otherwise be left able to
    // run while it is being destroyed.
    stopGlide();
}

void PagedTableView::setDataSource(const std::shared_ptr<PagedTableViewDataSource> &dataSource)
{
    m_dataSource = dataSource;
    // Many calls in one turn post one LayoutRequest; event() then reloads once, unless a resize
    // reloaded first.
    m_needsReload = true;
    if (!m_reloadPosted) {
        m_reloadPosted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

bool PagedTableView::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        m_reloadPosted = false;
        if (m_needsReload)
            reloadData();
    }
    return QWidget::event(event);
}

void PagedTableView::registerCell(const QString &identifier, CellFactory factory)
{
    m_factories.insert(identifier, std::move(factory));
}

QWidget *PagedTableView::dequeueReusableCell(const QString &identifier)
{
    // Pops the newest pooled cell, skipping cells destroyed since they were retired; only an empty
    // pool falls through to the factory.
    QList<QPointer<QWidget>> &pool = m_pool[identifier];
    while (!pool.isEmpty()) {
        QPointer<QWidget> cell = pool.takeLast();
        if (cell)
            return cell;
    }
    const auto factory = m_factories.constFind(identifier);
    if (factory == m_factories.cend() || !*factory)
        return nullptr;
    QWidget *cell = (*factory)(this);
    if (!cell)
        return nullptr;
    cell->setProperty(reuseIdentifierProperty, identifier);
    // Hidden until layoutCells gives it a place and shows it.
    cell->hide();
    return cell;
}

QString PagedTableView::reuseIdentifier(const QWidget *cell)
{
    return cell ? cell->property(reuseIdentifierProperty).toString() : QString();
}

void PagedTableView::reloadData()
{
    m_needsReload = false;
    // The cells in view leave it: the rows they showed may be gone.
    const QPointer<PagedTableView> self = this;
    const std::shared_ptr<PagedTableViewDelegate> delegate = this->delegate();
    // Leaving cells are reported with the index paths of the old rows, so this must happen before
    // readRows replaces them.
    const QMap<int, QPointer<QWidget>> leaving = std::exchange(m_visible, {});
    for (auto it = leaving.cbegin(); it != leaving.cend(); ++it) {
        if (!it.value())
            continue;
        if (delegate && it.key() < m_rows.size())
            delegate->didEndDisplaying(this, it.value(), m_rows.at(it.key()).indexPath);
        // The delegate may have destroyed the table; no member may be touched then.
        if (!self)
            return;
        retireCell(it.value());
    }
    readRows();
    layoutCells();
}

void PagedTableView::readRows()
{
    m_rows.clear();
    const std::shared_ptr<PagedTableViewDataSource> source = dataSource();
    const std::shared_ptr<PagedTableViewDelegate> delegate = this->delegate();
    if (!source)
        return;
    int top = 0;
    // Negative section and row counts count as zero.
    const int sections = std::max(0, source->numberOfSections(this));
    for (int section = 0; section < sections; ++section) {
        const int rows = std::max(0, source->numberOfRows(this, section));
        for (int row = 0; row < rows; ++row) {
            const IndexPath indexPath{section, row};
            int height = delegate ? delegate->heightForRow(this, indexPath) : 0;
            // Example: a table 800 high with three rows and no delegate gets tops 0, 800 and 1600
            // and a content height of 2400 plus the footer.
            if (height <= 0)
                height = this->height();
            m_rows.append(Row{indexPath, top, height});
            top += height;
        }
    }
}

int PagedTableView::flatIndex(const IndexPath &indexPath) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).indexPath == indexPath)
            return i;
    return -1;
}

QRect PagedTableView::rectForRow(const IndexPath &indexPath) const
{
    const int index = flatIndex(indexPath);
    if (index < 0)
        return {};
    const Row &row = m_rows.at(index);
    return QRect(0, row.top, width(), row.height);
}

QList<IndexPath> PagedTableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> paths;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        paths.append(m_rows.at(it.key()).indexPath);
    return paths;
}

QList<QWidget *> PagedTableView::visibleCells() const
{
    QList<QWidget *> cells;
    for (const QPointer<QWidget> &cell : m_visible)
        if (cell)
            cells.append(cell);
    return cells;
}

QWidget *PagedTableView::cellForRow(const IndexPath &indexPath) const
{
    // Only rows in view have cells; a row not found gives index −1, which holds nothing, so the
    // result is null.
    return m_visible.value(flatIndex(indexPath));
}

std::optional<IndexPath> PagedTableView::indexPathForCell(const QWidget *cell) const
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        if (it.value() == cell)
            return m_rows.at(it.key()).indexPath;
    return std::nullopt;
}

std::optional<IndexPath> PagedTableView::indexPathForRow(const QPoint &pointInTable) const
{
    // The point is in the table's own coordinates; adding the offset turns it into a content
    // position.
    const int y = pointInTable.y() + m_offset;
    for (const Row &row : m_rows)
        if (y >= row.top && y < row.top + row.height)
            return row.indexPath;
    return std::nullopt;
}

int PagedTableView::contentHeight() const
{
    int height = m_rows.isEmpty() ? 0 : m_rows.last().top + m_rows.last().height;
    return height + footerHeight();
}

int PagedTableView::footerHeight() const
{
    // A plain widget asks for no height: an empty footer takes none.
    return m_footer ? std::max(0, m_footer->sizeHint().height()) : 0;
}

int PagedTableView::maximumContentOffset() const
{
    return std::max(0, contentHeight() - height());
}

int PagedTableView::pageHeight() const
{
    // The first row sets the page step for every page.
    return m_rows.isEmpty() ? height() : m_rows.first().height;
}

int PagedTableView::currentPage() const
{
    const int page = pageHeight();
    if (page <= 0)
        return 0;
    // The nearest page; half way counts for the upper one.
    const int upper = m_offset / page;
    // Example: page 800, offset 1200 gives upper 1 with remainder 400, and 800 is not above 800,
    // so page 1; offset 1201 gives page 2.
    return (m_offset - upper * page) * 2 > page ? upper + 1 : upper;
}

void PagedTableView::setContentOffset(int offset, bool animated)
{
    if (animated) {
        // An animated jump glides without reporting an end of deceleration.
        glideTo(offset, false);
        return;
    }
    stopGlide();
    m_offset = std::clamp(offset, 0, maximumContentOffset());
    layoutCells();
}

void PagedTableView::scrollToPage(int page)
{
    const int last = std::max(0, numberOfRows() - 1);
    // Example: 3 rows of 800 and page 7 clamp to page 2, offset 1600, and the glide reports its
    // end.
    glideTo(std::clamp(page, 0, last) * pageHeight(), true);
}

void PagedTableView::setTableFooterView(QWidget *footer)
{
    if (m_footer == footer)
        return;
    // The old footer is deleted later, not at once, since this call may come from inside it.
    if (m_footer)
        m_footer->deleteLater();
    m_footer = footer;
    if (m_footer) {
        m_footer->setParent(this);
        m_footer->show();
    }
    positionCells();
}

void PagedTableView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void PagedTableView::layoutCells()
{
    // A nested call, from a delegate or source callback during layout, only marks the pass dirty;
    // the outer loop runs the whole pass again.
    if (m_layingOut) {
        m_relayoutAgain = true;
        return;
    }
    const QPointer<PagedTableView> self = this;
    m_layingOut = true;
    do {
        m_relayoutAgain = false;
        m_offset = std::clamp(m_offset, 0, maximumContentOffset());
        const std::shared_ptr<PagedTableViewDataSource> source = dataSource();
        const std::shared_ptr<PagedTableViewDelegate> delegate = this->delegate();

        QList<int> inView;
        if (height() > 0) {
            for (int i = 0; i < m_rows.size(); ++i) {
                const Row &row = m_rows.at(i);
                // Rows of zero height never get a cell. Example: offset 800 and height 800 take
                // the row at 800 but not the row at 0, whose bottom only touches the view's top.
                if (row.height > 0 && row.top < m_offset + height() && row.top + row.height > m_offset)
                    inView.append(i);
            }
        }

        const QList<int> shown = m_visible.keys();
        for (int index : shown) {
            // A kept row whose cell was destroyed from outside is dropped here and asked for again
            // below.
            if (inView.contains(index) && m_visible.value(index))
                continue;
            QPointer<QWidget> cell = m_visible.take(index);
            if (!cell)
                continue;
            if (delegate && index < m_rows.size())
                delegate->didEndDisplaying(this, cell, m_rows.at(index).indexPath);
            if (!self)
                return;
            retireCell(cell);
        }
        for (int index : inView) {
            if (m_visible.contains(index))
                continue;
            const IndexPath indexPath = m_rows.at(index).indexPath;
            QWidget *cell = source ? source->cellForRow(this, indexPath) : nullptr;
            if (!self)
                return;
            // A row whose source gives no cell still gets a plain widget, so the row has something
            // to show and retire.
            if (!cell)
                cell = new QWidget(this);
            if (cell->parentWidget() != this)
                cell->setParent(this);
            m_visible.insert(index, cell);
            const Row &row = m_rows.at(index);
            cell->setGeometry(0, row.top - m_offset, width(), row.height);
            cell->show();
            if (delegate)
                delegate->willDisplay(this, cell, indexPath);
            if (!self)
                return;
        }
        positionCells();
    } while (m_relayoutAgain);
    m_layingOut = false;
}

void PagedTableView::positionCells()
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (!it.value() || it.key() >= m_rows.size())
            continue;
        const Row &row = m_rows.at(it.key());
        it.value()->setGeometry(0, row.top - m_offset, width(), row.height);
    }
    if (m_footer) {
        const int footerTop = m_rows.isEmpty() ? 0 : m_rows.last().top + m_rows.last().height;
        m_footer->setGeometry(0, footerTop - m_offset, width(), footerHeight());
    }
}

void PagedTableView::retireCell(QWidget *cell)
{
    cell->hide();
    const QString identifier = reuseIdentifier(cell);
    // Cells whose identifier has no registered factory, including the plain placeholders, are
    // deleted rather than pooled.
    if (!identifier.isEmpty() && m_factories.contains(identifier))
        m_pool[identifier].append(cell);
    else
        cell->deleteLater();
}

void PagedTableView::glideTo(int offset, bool reportEnd)
{
    stopGlide();
    const int target = std::clamp(offset, 0, maximumContentOffset());
    // With no duration or nothing to move, the offset jumps, and a requested end is still reported
    // before this returns.
    if (m_animationDuration <= 0 || target == m_offset) {
        m_offset = target;
        layoutCells();
        if (reportEnd) {
            if (const std::shared_ptr<PagedTableViewDelegate> delegate = this->delegate())
                delegate->didEndDecelerating(this);
        }
        return;
    }
    m_decelerating = reportEnd;
    m_glide = new QVariantAnimation(this);
    m_glide->setStartValue(m_offset);
    m_glide->setEndValue(target);
    m_glide->setDuration(m_animationDuration);
    m_glide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = std::clamp(value.toInt(), 0, maximumContentOffset());
        layoutCells();
    });
    connect(m_glide, &QVariantAnimation::finished, this, [this, reportEnd] {
        m_glide->deleteLater();
        m_glide = nullptr;
        m_decelerating = false;
        if (reportEnd) {
            if (const std::shared_ptr<PagedTableViewDelegate> delegate = this->delegate())
                delegate->didEndDecelerating(this);
        }
    });
    m_glide->start();
}

void PagedTableView::stopGlide()
{
    if (m_glide) {
        QVariantAnimation *glide = std::exchange(m_glide, nullptr);
        // Disconnected first, so none of its handlers change the offset or report an end once it
        // is dropped.
        glide->disconnect(this);
        glide->stop();
        glide->deleteLater();
    }
    m_decelerating = false;
}

double PagedTableView::releaseVelocity(quint64 releaseTime, double releaseY) const
{
    QList<Sample> recent;
    // Example: samples at 900 ms (y 500) and 950 ms (y 450) and a release at 1000 ms (y 400) give
    // (400 − 500) / 100 = −1 px per ms; a finger moving up is negative.
    for (const Sample &sample : m_samples)
        if (sample.time + velocityWindowMs >= releaseTime)
            recent.append(sample);
    recent.append(Sample{releaseTime, releaseY});
    const quint64 elapsed = recent.last().time - recent.first().time;
    // A lone release sample, or none spread over time, means no flick.
    if (recent.size() < 2 || elapsed == 0)
        return 0;
    return (recent.last().y - recent.first().y) / static_cast<double>(elapsed);
}

void PagedTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_needsReload) {
        reloadData();
        return;
    }
    // The page is read before readRows changes the heights, so paging can keep the same page at
    // the new height.
    const int page = currentPage();
    readRows();
    if (m_pagingEnabled)
        m_offset = page * pageHeight();
    layoutCells();
}

void PagedTableView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
}

void PagedTableView::watchWindow()
{
    // Rows may be as tall as the window: follow its size too.
    QWidget *top = window();
    // A table that is its own window already gets its resizes; a window already watched is not
    // watched twice.
    if (top == this || top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool PagedTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        const int page = currentPage();
        readRows();
        if (m_pagingEnabled)
            m_offset = page * pageHeight();
        layoutCells();
    }
    return QWidget::eventFilter(watched, event);
}

void PagedTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press stops a running glide, so the page stays where it was caught.
    stopGlide();
    m_tracking = true;
    m_dragging = false;
    m_pressY = event->globalPosition().y();
    m_pressOffset = m_offset;
    m_samples = {Sample{event->timestamp(), m_pressY}};
    event->accept();
}

void PagedTableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const double y = event->globalPosition().y();
    // Moves shorter than the platform's drag distance leave this a tap.
    if (!m_dragging && std::abs(y - m_pressY) >= QApplication::startDragDistance())
        m_dragging = true;
    m_samples.append(Sample{event->timestamp(), y});
    // Samples older than four velocity windows are dropped, but two are always kept.
    while (m_samples.size() > 2 && m_samples.first().time + 4 * velocityWindowMs < event->timestamp())
        m_samples.removeFirst();
    if (m_dragging) {
        // The content follows the finger: a finger moving down 100 px lowers the offset by 100.
        m_offset = std::clamp(m_pressOffset - static_cast<int>(std::lround(y - m_pressY)), 0, maximumContentOffset());
        layoutCells();
    }
    event->accept();
}

void PagedTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_tracking = false;
    event->accept();
    const QPointer<PagedTableView> self = this;
    const std::shared_ptr<PagedTableViewDelegate> delegate = this->delegate();
    if (!m_dragging) {
        // A tap selects the row under the release point.
        const std::optional<IndexPath> row = indexPathForRow(mapFromGlobal(event->globalPosition()).toPoint());
        if (row && delegate)
            delegate->didSelectRow(this, *row);
        return;
    }
    m_dragging = false;
    const double velocity = releaseVelocity(event->timestamp(), event->globalPosition().y());
    const bool momentum = m_pagingEnabled && std::abs(velocity) >= momentumVelocity;
    if (delegate)
        delegate->didEndDragging(this, momentum);
    // The delegate's callback may have destroyed the table.
    if (!self || !m_pagingEnabled)
        return;
    const int page = pageHeight();
    if (page <= 0)
        return;
    if (momentum) {
        // A finger moving up brings the next page.
        const int target = velocity < 0 ? m_offset / page + 1 : (m_offset + page - 1) / page - 1;
        scrollToPage(target);
    } else {
        // A slow release settles on the nearest page and reports no end of deceleration.
        glideTo(currentPage() * page, false);
    }
}

void PagedTableView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Wheel input is dropped while a glide runs or the mouse is tracking, so it does not add to
    // the accumulated delta.
    if (m_glide || m_tracking)
        return;
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->pixelDelta().y();
    m_wheelAccumulated += delta;
    if (std::abs(m_wheelAccumulated) < wheelStep)
        return;
    // Scrolling down, a negative delta, brings the next page; any remainder is dropped with the
    // reset.
    const int step = m_wheelAccumulated < 0 ? 1 : -1;
    m_wheelAccumulated = 0;
    scrollToPage(currentPage() + step);
}

void PagedTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        scrollToPage(currentPage() + 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        scrollToPage(currentPage() - 1);
        break;
    case Qt::Key_Home:
        scrollToPage(0);
        break;
    case Qt::Key_End:
        // End goes to the page of the last row.
        scrollToPage(numberOfRows() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace Vistrel
