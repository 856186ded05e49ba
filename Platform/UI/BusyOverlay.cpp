#include "BusyOverlay.h"

#include "ActivityIndicatorView.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

BusyOverlay::BusyOverlay(QWidget *host, const QString &message)
    : QWidget(host), m_label(new QLabel(message, this)),
      m_indicator(new ActivityIndicatorView(ActivityIndicatorView::Style::Large, this))
{
    setObjectName(QStringLiteral("busyOverlay"));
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
    setGeometry(host->rect());
}

BusyOverlay *BusyOverlay::show(QWidget *host, const QString &message)
{
    if (!host)
        return nullptr;
    hide(host);
    auto *overlay = new BusyOverlay(host, message);
    overlay->QWidget::show();
    overlay->raise();
    return overlay;
}

void BusyOverlay::hide(QWidget *host)
{
    if (BusyOverlay *overlay = current(host)) {
        overlay->QWidget::hide();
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

bool BusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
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
