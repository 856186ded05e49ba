#pragma once

#include "TabBarItem.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

// The bottom bar of a tab bar controller: one button per tab, image above
// title. Images are drawn as given; the selected title takes the tint.
class TabBar : public QWidget {
    Q_OBJECT
public:
    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<TabBarItem> &items);
    QList<TabBarItem> items() const { return m_items; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    QToolButton *button(int index) const;
    static constexpr int barHeight = 56;

Q_SIGNALS:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void shareWidth();

    QHBoxLayout *m_layout;
    QList<TabBarItem> m_items;
    QList<QToolButton *> m_buttons;
    int m_selected = -1;
};
