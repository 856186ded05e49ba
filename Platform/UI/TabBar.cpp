#include "TabBar.h"

#include "ElidedToolButton.h"
#include "UiAppearance.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

TabBar::TabBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("tabBar"));
    // Tab reaches it in reading order (KeyboardNavigation).
    setProperty("readingOrder", QByteArrayLiteral("bottom"));
    // Read as tabs, the selected one said so (AccessibleRoles).
    setProperty("accessibleRole", static_cast<int>(QAccessible::PageTabList));
    setFixedHeight(barHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, UiAppearance::barBackgroundColor());
    p.setColor(QPalette::WindowText, UiAppearance::textColor());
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
        // A title too long for a fifth of a narrow window ends in "…".
        auto *button = new ElidedToolButton(this);
        button->setObjectName(QStringLiteral("tabBarButton:%1").arg(index));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        button->setProperty("accessibleRole", static_cast<int>(QAccessible::PageTab));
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

namespace {

constexpr int iconSide = 28;

// Image insets move the image only (a positive top pushes it down), never
// the title: the image is drawn shifted on a canvas every tab shares.
QPoint imageShift(const QMargins &m)
{
    return QPoint((m.left() - m.right()) / 2, (m.top() - m.bottom()) / 2);
}

QIcon shifted(const QIcon &icon, QPoint shift, QSize canvas)
{
    if (icon.isNull() || (canvas == QSize(iconSide, iconSide) && shift.isNull()))
        return icon;
    // Sharp on the densest screen there is.
    const qreal ratio = std::max<qreal>(1.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    QPixmap out(canvas * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPoint origin((canvas.width() - iconSide) / 2 + shift.x(), (canvas.height() - iconSide) / 2 + shift.y());
    icon.paint(&p, QRect(origin, QSize(iconSide, iconSide)));
    p.end();
    return QIcon(out);
}

} // namespace

void TabBar::refresh()
{
    const QFont font = UiAppearance::tabBarTitleFont();
    QSize canvas(iconSide, iconSide);
    for (const TabBarItem &item : m_items) {
        const QPoint shift = imageShift(item.imageInsets);
        canvas = canvas.expandedTo(QSize(iconSide + 2 * std::abs(shift.x()), iconSide + 2 * std::abs(shift.y())));
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        const TabBarItem &item = m_items[i];
        QToolButton *button = m_buttons[i];
        const bool selected = i == m_selected;
        const QIcon &icon = (selected && !item.selectedImage.isNull()) ? item.selectedImage : item.image;
        button->setIcon(shifted(icon, imageShift(item.imageInsets), canvas));
        button->setIconSize(canvas);
        button->setText(item.title);
        // The title may be cut on screen; the reader reads it whole.
        button->setAccessibleName(item.title.trimmed());
        const QVariant was = button->property("accessibleSelected");
        button->setProperty("accessibleSelected", selected);
        if (was.isValid() && was.toBool() != selected) {
            QAccessible::State changed;
            changed.selected = true;
            QAccessibleStateChangeEvent event(button, changed);
            QAccessible::updateAccessibility(&event);
        }
        button->setFont(font);
        const QColor color = selected ? UiAppearance::tintColor() : UiAppearance::unselectedTabColor();
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; }").arg(color.name()));
    }
    shareWidth();
}

void TabBar::shareWidth()
{
    // Whole titles while they all fit with the buttons' own padding. When
    // they don't, each tab gets what its whole title needs and the room left
    // is shared (a long title is not cut for a short one's sake). Only when
    // even that is too wide is every tab the same width, each title cut as
    // far as it must.
    int needed = 0;
    int whole = 0;
    QList<int> wholeWidths;
    for (QToolButton *b : std::as_const(m_buttons)) {
        needed += b->sizeHint().width();
        const auto *elided = qobject_cast<ElidedToolButton *>(b);
        wholeWidths.append(elided ? elided->wholeTitleWidth() : b->sizeHint().width());
        whole += wholeWidths.last();
    }
    const bool natural = needed <= width();
    const bool tight = !natural && whole <= width();
    const auto policy = natural ? QSizePolicy::Expanding : QSizePolicy::Ignored;
    const int spare = tight ? width() - whole : 0;
    bool changed = false;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *b = m_buttons[i];
        if (b->sizePolicy().horizontalPolicy() != policy) {
            b->setSizePolicy(policy, QSizePolicy::Expanding);
            changed = true;
        }
        const int count = static_cast<int>(m_buttons.size());
        // A cap, never a minimum: the bar must still shrink with the window.
        const int maximum = tight ? wholeWidths[i] + spare / count + (i < spare % count ? 1 : 0) : QWIDGETSIZE_MAX;
        if (b->maximumWidth() != maximum) {
            b->setMaximumWidth(maximum);
            changed = true;
        }
    }
    if (changed) {
        // Now, not on the next turn: no frame with the old shares.
        m_layout->invalidate();
        m_layout->activate();
    }
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    shareWidth();
}

void TabBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0, 0, 0, 40));
    p.drawLine(0, 0, width(), 0);
}
