/*
 * Keeps tabs as QPointers in a stacked layout, with the TabBar below, whose taps call
 * setSelectedIndex. setViewControllers detaches dropped tabs, attaches the new list and resets the
 * selection to the first tab. setSelectedIndex switches the page and the bar, and calls transition
 * only while this controller has appeared. refreshItems rebuilds the bar items and runs again
 * whenever a tab changes its title or tab item.
 */
#include "TabBarController.h"

#include "TabBar.h"
#include "TransitionQueue.h"

#include <QStackedLayout>
#include <QVBoxLayout>

TabBarController::TabBarController(QWidget *parent)
    : ViewController(parent), m_bar(new TabBar(this)), m_content(new QWidget(this)),
      m_stackLayout(new QStackedLayout(m_content))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_content, 1);
    layout->addWidget(m_bar);
    connect(m_bar, &TabBar::tabTapped, this, &TabBarController::setSelectedIndex);
}

// For example, with [A, B] and B selected, setting [C, A] makes B disappear and be removed, then
// transition(nullptr, C), since old is passed only while it still reports appeared. Tabs kept
// across calls keep their single connections through UniqueConnection. The selection always goes
// back to the first tab.
void TabBarController::setViewControllers(const QList<ViewController *> &tabs)
{
    ViewController *old = selectedViewController();
    for (const auto &vc : m_tabs) {
        if (vc && !tabs.contains(vc)) {
            if (vc == old && isAppeared())
                transition(vc, nullptr);
            m_stackLayout->removeWidget(vc);
            disconnect(vc, nullptr, this, nullptr);
            vc->leaveContainer();
        }
    }
    m_tabs.clear();
    for (ViewController *vc : tabs) {
        if (!vc)
            continue;
        vc->attachToContainer(this);
        m_stackLayout->addWidget(vc);
        m_tabs.append(vc);
        connect(vc, &ViewController::titleChanged, this, &TabBarController::refreshItems, Qt::UniqueConnection);
        connect(vc, &ViewController::tabBarItemDidChange, this, &TabBarController::refreshItems,
                Qt::UniqueConnection);
    }
    refreshItems();
    m_selected = -1;
    if (!m_tabs.isEmpty()) {
        ViewController *first = m_tabs.first();
        m_selected = 0;
        m_stackLayout->setCurrentWidget(first);
        m_bar->setSelectedIndex(0);
        if (isAppeared() && first != old)
            transition(old && old->isAppeared() ? old : nullptr, first);
    }
}

QList<ViewController *> TabBarController::viewControllers() const
{
    return alive(m_tabs);
}

ViewController *TabBarController::selectedViewController() const
{
    // An index out of range, or a tab that was destroyed, gives nullptr.
    return (m_selected >= 0 && m_selected < m_tabs.size()) ? m_tabs[m_selected].data() : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    // A negative, out-of-range or already selected index does nothing.
    if (index < 0 || index >= m_tabs.size() || index == m_selected)
        return;
    // Queued work, such as a pending navigation sync, runs before the old and new tabs are read.
    TransitionQueue::flush();
    ViewController *from = selectedViewController();
    ViewController *to = m_tabs[index];
    m_selected = index;
    to->loadViewIfNeeded();
    m_stackLayout->setCurrentWidget(to);
    m_bar->setSelectedIndex(index);
    if (isAppeared())
        transition(from, to);
}

void TabBarController::setTabBarHidden(bool hidden)
{
    m_bar->setHidden(hidden);
}

bool TabBarController::isTabBarHidden() const
{
    return m_bar->isHidden();
}

void TabBarController::refreshItems()
{
    QList<TabBarItem> items;
    for (const auto &vc : m_tabs) {
        // A destroyed tab still gets an empty item, so the bar buttons stay matched to m_tabs by
        // index. An empty title falls back to the screen's title.
        TabBarItem item = vc ? vc->tabBarItem() : TabBarItem{};
        if (item.title.isEmpty() && vc)
            item.title = vc->title();
        items.append(item);
    }
    m_bar->setItems(items);
    // Set again after setItems, so the tinted button follows m_selected.
    m_bar->setSelectedIndex(m_selected);
}

// Only the selected tab takes part in appearance; the other tabs are skipped.
QList<ViewController *> TabBarController::appearanceChildren() const
{
    QList<ViewController *> out;
    if (ViewController *vc = selectedViewController())
        out.append(vc);
    return out;
}
