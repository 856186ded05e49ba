#pragma once

#include "PagedTableViewDataSource.h"
#include "PagedTableViewDelegate.h"
#include "VistrelIndexPath.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace Vistrel {

// A vertically scrolling list of full-width rows, made for pages: only the
// rows in view have a cell, and cells that leave the view go back to a reuse
// pool. The user scrolls it as a phone list: dragging with the mouse (a
// quick flick glides to the next page), the wheel and the paging keys step
// one page. With paging on, a scroll comes to rest on a whole page; a page
// is one row high.
//
// Data source and delegate are held weakly: whoever sets them keeps them.
class PagedTableView : public QWidget {
    Q_OBJECT
public:
    explicit PagedTableView(QWidget *parent = nullptr);
    ~PagedTableView() override;

    std::shared_ptr<PagedTableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // A new data source is read on the next turn of the event loop, unless
    // reloadData comes first.
    void setDataSource(const std::shared_ptr<PagedTableViewDataSource> &dataSource);
    std::shared_ptr<PagedTableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<PagedTableViewDelegate> &delegate) { m_delegate = delegate; }

    // Cells are made by the factory registered for their identifier.
    using CellFactory = std::function<QWidget *(QWidget *parent)>;
    void registerCell(const QString &identifier, CellFactory factory);
    // A pooled cell of that identifier, or a new one; null for an identifier
    // nothing was registered for.
    QWidget *dequeueReusableCell(const QString &identifier);
    static QString reuseIdentifier(const QWidget *cell);

    // Reads counts and heights again and rebuilds the cells in view.
    void reloadData();

    int numberOfRows() const { return static_cast<int>(m_rows.size()); }
    // In content coordinates (y grows down from the first row's top).
    QRect rectForRow(const IndexPath &indexPath) const;
    // Top to bottom.
    QList<IndexPath> indexPathsForVisibleRows() const;
    QList<QWidget *> visibleCells() const;
    QWidget *cellForRow(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForCell(const QWidget *cell) const;
    std::optional<IndexPath> indexPathForRow(const QPoint &pointInTable) const;

    int contentOffset() const { return m_offset; }
    // Clamped to the content. Animated: glides there in scrollAnimationDuration.
    void setContentOffset(int offset, bool animated = false);
    int contentHeight() const;
    int maximumContentOffset() const;

    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    // The height of one page: that of the first row, the table's own height
    // without rows.
    int pageHeight() const;
    int currentPage() const;
    // Glides to the page (clamped) and reports the end of the glide.
    void scrollToPage(int page);

    QWidget *tableFooterView() const { return m_footer; }
    // Placed below the last row, as high as its size hint; the table takes
    // it over.
    void setTableFooterView(QWidget *footer);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // How long a glide takes; 0 makes every glide immediate.
    int scrollAnimationDuration() const { return m_animationDuration; }
    void setScrollAnimationDuration(int milliseconds) { m_animationDuration = milliseconds; }
    // Speed (pixels per millisecond over the last 100 ms of a drag) from
    // which a released drag has momentum.
    static constexpr double momentumVelocity = 0.3;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Sample {
        quint64 time;
        double y;
    };
    struct Row {
        IndexPath indexPath;
        int top = 0;
        int height = 0;
    };

    void readRows();
    int footerHeight() const;
    void layoutCells();
    void positionCells();
    void retireCell(QWidget *cell);
    int flatIndex(const IndexPath &indexPath) const;
    void glideTo(int offset, bool reportEnd);
    void stopGlide();
    double releaseVelocity(quint64 releaseTime, double releaseY) const;
    void watchWindow();

    std::weak_ptr<PagedTableViewDataSource> m_dataSource;
    std::weak_ptr<PagedTableViewDelegate> m_delegate;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<QPointer<QWidget>>> m_pool;
    QList<Row> m_rows;
    QMap<int, QPointer<QWidget>> m_visible; // flat row index -> cell
    QPointer<QWidget> m_footer;
    QPointer<QWidget> m_watchedWindow;
    QColor m_background = Qt::white;
    int m_offset = 0;
    bool m_pagingEnabled = false;
    bool m_layingOut = false;
    bool m_needsReload = true;
    bool m_reloadPosted = false;
    bool m_relayoutAgain = false;

    // Touch tracking.
    bool m_tracking = false;
    bool m_dragging = false;
    double m_pressY = 0;
    int m_pressOffset = 0;
    QList<Sample> m_samples;

    QVariantAnimation *m_glide = nullptr;
    bool m_decelerating = false;
    int m_animationDuration = 250;
    int m_wheelAccumulated = 0;
};

} // namespace Vistrel
