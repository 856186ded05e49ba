#pragma once

#include "ViewController.h"

#include <QList>
#include <QPointer>

class TabBar;
class QStackedLayout;

// Screens side by side behind a bottom tab bar; one is shown at a time.
// Switching tabs makes the old tab disappear (not removed) and the new one appear.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);

    void setViewControllers(const QList<ViewController *> &tabs);
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;

    TabBar *tabBar() const { return m_bar; }
    void setTabBarHidden(bool hidden);
    bool isTabBarHidden() const;
    // Re-reads titles and items of the tabs into the bar.
    void refreshItems();

    QList<ViewController *> appearanceChildren() const override;

private:
    TabBar *m_bar;
    QWidget *m_content;
    QStackedLayout *m_stackLayout;
    QList<QPointer<ViewController>> m_tabs;
    int m_selected = -1;
};
