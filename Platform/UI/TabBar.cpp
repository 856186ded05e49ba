#include "TabBar.h"

#include "UiAppearance.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QPainter>
#include <QToolButton>

TabBar::TabBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("tabBar"));
    setFixedHeight(barHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(248, 248, 248));
    setPalette(p);
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(0);
}

void TabBar::setItems(const QList<TabBarItem> &items)
{
    m_items = items;
    while (m_buttons.size() > items.size())
        delete m_buttons.takeLast();
    while (m_buttons.size() < items.size()) {
        const int index = static_cast<int>(m_buttons.size());
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tabBarButton:%1").arg(index));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, index] { Q_EMIT tabTapped(index); });
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
    refresh();
}

void TabBar::setSelectedIndex(int index)
{
    m_selected = index;
    refresh();
}

QToolButton *TabBar::button(int index) const
{
    return (index >= 0 && index < m_buttons.size()) ? m_buttons[index] : nullptr;
}

void TabBar::refresh()
{
    const QFont font = UiAppearance::tabBarTitleFont();
    for (int i = 0; i < m_buttons.size(); ++i) {
        const TabBarItem &item = m_items[i];
        QToolButton *button = m_buttons[i];
        const bool selected = i == m_selected;
        const QIcon &icon = (selected && !item.selectedImage.isNull()) ? item.selectedImage : item.image;
        button->setIcon(icon);
        button->setIconSize(QSize(28, 28));
        button->setText(item.title);
        button->setFont(font);
        const QColor color = selected ? UiAppearance::tintColor() : UiAppearance::unselectedTabColor();
        const QMargins &m = item.imageInsets;
        // Image insets move the image: a positive top pushes it down.
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; padding-top: %2px; "
                                             "padding-bottom: %3px; }")
                                  .arg(color.name())
                                  .arg(std::max(0, m.top() - m.bottom()))
                                  .arg(std::max(0, m.bottom() - m.top())));
    }
}

void TabBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0, 0, 0, 40));
    p.drawLine(0, 0, width(), 0);
}
