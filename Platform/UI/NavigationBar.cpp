#include "NavigationBar.h"

#include "ElidedLabel.h"
#include "ElidedToolButton.h"
#include "UiAppearance.h"
#include "ViewController.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

namespace {

void discard(QLayoutItem *item)
{
    if (QWidget *w = item->widget()) {
        // Out of the bar at once, so the old button is neither seen nor
        // found; deleted later, since the tap on it may be what asked for
        // the new items.
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    delete item;
}

QString tintStyle()
{
    return QStringLiteral("QToolButton { border: none; color: %1; font-size: 17px; padding: 0 4px; }"
                          "QToolButton:disabled { color: #b0b0b0; }")
        .arg(UiAppearance::tintColor().name());
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent), m_back(new ElidedToolButton(this)), m_title(new ElidedLabel(this)), m_left(new QWidget(this)),
      m_right(new QWidget(this)), m_leftLayout(new QHBoxLayout(m_left)), m_rightLayout(new QHBoxLayout(m_right))
{
    setObjectName(QStringLiteral("navigationBar"));
    // Tab reaches it in reading order (KeyboardNavigation).
    setProperty("readingOrder", QByteArrayLiteral("top"));
    setFixedHeight(barHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, UiAppearance::barBackgroundColor());
    p.setColor(QPalette::WindowText, UiAppearance::textColor());
    setPalette(p);

    m_back->setObjectName(QStringLiteral("navigationBackButton"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::backTapped);

    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont f = m_title->font();
    f.setPixelSize(17);
    f.setBold(true);
    m_title->setFont(f);

    for (QHBoxLayout *l : {m_leftLayout, m_rightLayout}) {
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
    }
}

void NavigationBar::display(const NavigationItem &item, const QString &title, bool showBack, const QString &backTitle)
{
    m_back->setStyleSheet(tintStyle());
    const QString back = backTitle.isEmpty() ? UiAppearance::localized(QStringLiteral("Back")) : backTitle;
    m_back->setText(QStringLiteral("\u2039 ") + back);
    // Read without the arrow drawn before it.
    m_back->setAccessibleName(back);
    m_back->setVisible(showBack && !item.hidesBackButton);
    m_title->setText(item.title.isEmpty() ? title : item.title);
    // A button with the focus keeps it through new items (a button that
    // turns on or off): the focus moves before the old one goes, so that it
    // never wanders off the bar.
    QWidget *focus = QApplication::focusWidget();
    const QString focusedName =
        focus && (m_left->isAncestorOf(focus) || m_right->isAncestorOf(focus)) ? focus->objectName() : QString();
    const QList<QLayoutItem *> old = fill(m_leftLayout, item.leftItems) + fill(m_rightLayout, item.rightItems);
    if (!focusedName.isEmpty())
        keepFocus(focusedName);
    for (QLayoutItem *gone : old)
        discard(gone);
    m_left->adjustSize();
    m_right->adjustSize();
    placeTitle();
}

QList<QLayoutItem *> NavigationBar::fill(QHBoxLayout *layout, const QList<BarButtonItem> &items)
{
    QList<QLayoutItem *> old;
    while (QLayoutItem *item = layout->takeAt(0))
        old.append(item);
    for (const BarButtonItem &item : items) {
        auto *button = new ElidedToolButton;
        button->setObjectName(item.objectName.isEmpty() ? QStringLiteral("barButton:") + item.title : item.objectName);
        button->setText(item.title);
        if (!item.accessibilityLabel.isEmpty()) {
            button->setAccessibleName(item.accessibilityLabel);
            if (item.title.isEmpty())
                button->setToolTip(item.accessibilityLabel);
        }
        button->setIcon(item.icon);
        button->setToolButtonStyle(item.icon.isNull()     ? Qt::ToolButtonTextOnly
                                   : item.title.isEmpty() ? Qt::ToolButtonIconOnly
                                                          : Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(24, 24));
        button->setEnabled(item.enabled);
        if (item.cancels)
            ViewController::markAsCancel(button);
        button->setStyleSheet(tintStyle());
        button->setCursor(Qt::PointingHandCursor);
        auto action = item.action;
        QObject::connect(button, &QToolButton::clicked, button, [action] {
            if (action)
                action();
        });
        layout->addWidget(button);
        // At once, not on the next turn: a hidden button would not count in
        // the size the bar gives its side, and a visible bar is not laid out again.
        button->show();
    }
    return old;
}

void NavigationBar::keepFocus(const QString &buttonName)
{
    QList<QWidget *> buttons;
    for (QHBoxLayout *layout : {m_leftLayout, m_rightLayout})
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget *button = layout->itemAt(i)->widget())
                buttons.append(button);
    const auto takes = [](QWidget *button) { return button->isVisible() && button->isEnabled(); };
    for (QWidget *button : buttons) {
        if (button->objectName() == buttonName && takes(button)) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    buttons.prepend(m_back);
    for (QWidget *button : buttons) {
        if (takes(button)) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

void NavigationBar::placeTitle()
{
    const int h = barHeight;
    const int rightWidth = m_right->sizeHint().width();
    m_right->setGeometry(width() - rightWidth - 8, 0, rightWidth, h);
    const int leftWidth = m_left->sizeHint().width();
    int leftEdge = 8;
    if (!m_back->isHidden()) {
        // As wide as its title needs, but a long one leaves room for the
        // screen's own title: it is cut instead. On a bar crowded with
        // actions the back button gives way (down to its arrow) before the
        // screen's title is cut to less than a third of the bar.
        const QSize hint = m_back->sizeHint();
        const int widest = std::max(m_back->minimumSizeHint().width(), (width() - 16) / 3);
        const QFontMetrics metrics(m_back->font());
        const int arrowOnly = hint.width() - metrics.horizontalAdvance(m_back->text()) +
                              metrics.horizontalAdvance(QStringLiteral("\u2039\u2026"));
        const int titleKeeps = std::min(m_title->sizeHint().width(), (width() - 16) / 3);
        const int room = width() - rightWidth - 8 - (rightWidth > 0 ? 4 : 0) - leftWidth - titleKeeps - 4 - leftEdge;
        const int backWidth = std::max(std::min(arrowOnly, hint.width()), std::min({hint.width(), widest, room}));
        m_back->setGeometry(leftEdge, (h - hint.height()) / 2, backWidth, hint.height());
        leftEdge += backWidth + 4;
    }
    m_left->setGeometry(leftEdge, 0, leftWidth, h);
    leftEdge += leftWidth;
    // Centred on the bar, narrowed only as far as the side buttons need; a
    // title too long for that takes all the room between them, then is cut.
    const int rightEdge = width() - rightWidth - 8 - (rightWidth > 0 ? 4 : 0);
    const int side = std::max(leftEdge, width() - rightEdge);
    const int centred = std::max(0, width() - 2 * side);
    const int needed = m_title->sizeHint().width();
    if (needed <= centred)
        m_title->setGeometry(side, 0, centred, h);
    else
        m_title->setGeometry(leftEdge, 0, std::max(0, rightEdge - leftEdge), h);
}

void NavigationBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(0, 0, 0, 40));
    p.drawLine(0, height() - 1, width(), height() - 1);
}
