/*
 * A dimming child widget that covers a host, with a spinner and an optional message. The static
 * show() replaces any overlay already on that host, which is found by object name among its direct
 * children. An event filter on the host keeps the overlay the host's size. The variant with a
 * cancel callback adds a button, takes the keyboard and lets Esc press that button. hide()
 * unparents the overlay and deletes it later.
 */
#include "BusyOverlay.h"

#include "ActivityIndicatorView.h"
#include "KeyboardOwnership.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

BusyOverlay::BusyOverlay(QWidget *host, const QString &message)
    : QWidget(host), m_label(new QLabel(message, this)),
      m_indicator(new ActivityIndicatorView(ActivityIndicatorView::Style::Large, this))
{
    setObjectName(QStringLiteral("busyOverlay"));
    // Clicks stop at the overlay and do not reach the host below.
    setAttribute(Qt::WA_NoMousePropagation);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_indicator, 0, Qt::AlignHCenter);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
    m_label->setVisible(!message.isEmpty());
    m_indicator->setColor(Qt::white);
    m_indicator->startAnimating();
    host->installEventFilter(this);
    // The overlay is sized now; later host resizes reach it through eventFilter.
    setGeometry(host->rect());
}

BusyOverlay *BusyOverlay::show(QWidget *host, const QString &message)
{
    if (!host)
        return nullptr;
    // A host has at most one overlay: the old one is unparented first, so current() finds only the
    // new one.
    hide(host);
    auto *overlay = new BusyOverlay(host, message);
    overlay->QWidget::show();
    overlay->raise();
    return overlay;
}

BusyOverlay *BusyOverlay::show(QWidget *host, const QString &message, const QString &cancelTitle,
                               std::function<void()> cancel)
{
    BusyOverlay *overlay = show(host, message);
    if (!overlay)
        return nullptr;
    overlay->m_cancel = std::move(cancel);
    overlay->m_cancelButton = new QPushButton(cancelTitle, overlay);
    overlay->m_cancelButton->setObjectName(QStringLiteral("busyOverlayCancel"));
    overlay->m_cancelButton->setCursor(Qt::PointingHandCursor);
    overlay->m_cancelButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid white;"
                       " border-radius: 6px; padding: 8px 24px; font-size: 15px; }"
                       "QPushButton:focus { background: rgba(255, 255, 255, 60); }"));
    if (auto *layout = qobject_cast<QVBoxLayout *>(overlay->layout())) {
        // count() - 1 inserts before the trailing stretch, so the spacing and the button sit under
        // the label and the block stays centred.
        layout->insertSpacing(layout->count() - 1, 16);
        layout->insertWidget(layout->count() - 1, overlay->m_cancelButton, 0, Qt::AlignHCenter);
    }
    connect(overlay->m_cancelButton, &QPushButton::clicked, overlay, &BusyOverlay::pressCancel);
    // Shown now, not on the layout's next turn: it takes the focus.
    overlay->m_cancelButton->show();
    KeyboardOwnership::claim(overlay, overlay->m_cancelButton);
    return overlay;
}

void BusyOverlay::hide(QWidget *host)
{
    if (BusyOverlay *overlay = current(host)) {
        overlay->QWidget::hide();
        // The overlay is unparented at once, so current() stops finding it before the deferred
        // delete.
        overlay->setParent(nullptr);
        overlay->deleteLater();
    }
}

BusyOverlay *BusyOverlay::current(QWidget *host)
{
    return host ? host->findChild<BusyOverlay *>(QStringLiteral("busyOverlay"), Qt::FindDirectChildrenOnly) : nullptr;
}

QString BusyOverlay::message() const
{
    return m_label->text();
}

void BusyOverlay::setMessage(const QString &message)
{
    m_label->setText(message);
    m_label->setVisible(!message.isEmpty());
}

void BusyOverlay::pressCancel()
{
    // Once: the work is being stopped.
    m_cancelButton->setEnabled(false);
    // exchange empties m_cancel, so any later press calls nothing.
    if (const auto cancel = std::exchange(m_cancel, nullptr))
        cancel();
}

void BusyOverlay::keyPressEvent(QKeyEvent *event)
{
    if (m_cancelButton && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Once the button is disabled by a press, Esc is swallowed and does nothing.
        if (m_cancelButton->isEnabled())
            m_cancelButton->click();
        return;
    }
    // Held while up: no key goes on to the screen or the window below.
    if (m_cancelButton) {
        event->accept();
        return;
    }
    // Without a cancel button, keys go on as usual.
    QWidget::keyPressEvent(event);
}

bool BusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the host move the overlay.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Dark enough for the white message to read on the app's white screens.
    p.fillRect(rect(), QColor(0, 0, 0, 160));
}
