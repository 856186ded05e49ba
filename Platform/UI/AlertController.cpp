#include "AlertController.h"

#include "UiAppearance.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QList<QPointer<AlertController>> &upAlerts()
{
    static QList<QPointer<AlertController>> alerts;
    return alerts;
}

QString buttonStyle(AlertAction::Style style)
{
    const QString color = style == AlertAction::Style::Destructive ? QStringLiteral("#ff3b30")
                                                                    : UiAppearance::tintColor().name();
    const QString weight = style == AlertAction::Style::Cancel ? QStringLiteral("bold") : QStringLiteral("normal");
    return QStringLiteral("QPushButton { border: none; border-top: 1px solid #d0d0d0; color: %1; font-size: 17px;"
                          " font-weight: %2; padding: 11px; background: transparent; }"
                          "QPushButton:pressed { background: #e5e5e5; }")
        .arg(color, weight);
}

} // namespace

AlertController::AlertController(const QString &title, const QString &message, Style style, QWidget *parent)
    : ViewController(parent), m_titleText(title), m_message(message), m_style(style)
{
    setObjectName(QStringLiteral("alert"));
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
    setTitle(title);
    upAlerts().append(this);
}

AlertController::~AlertController()
{
    upAlerts().removeAll(this);
}

void AlertController::addAction(const AlertAction &action)
{
    m_actions.append(action);
}

void AlertController::addAction(const QString &title, AlertAction::Style style, std::function<void()> handler)
{
    addAction(AlertAction{title, style, std::move(handler)});
}

void AlertController::addTextField(const std::function<void(QLineEdit *)> &configure)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("alertTextField:%1").arg(m_fields.size()));
    if (configure)
        configure(field);
    m_fields.append(field);
}

void AlertController::viewDidLoad()
{
    build();
}

void AlertController::build()
{
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("alertCard"));
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    m_card->setStyleSheet(QStringLiteral("#alertCard { background: #f7f7f7; border-radius: 14px; }"));
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(6);

    auto addLabel = [&](const QString &text, bool bold, const QString &name) {
        if (text.isEmpty())
            return;
        auto *label = new QLabel(text, m_card);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        QFont f = label->font();
        f.setPixelSize(bold ? 17 : 13);
        f.setBold(bold);
        label->setFont(f);
        layout->addWidget(label);
    };
    addLabel(m_titleText, true, QStringLiteral("alertTitle"));
    addLabel(m_message, false, QStringLiteral("alertMessage"));
    for (QLineEdit *field : m_fields) {
        field->setParent(m_card);
        field->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(field);
        field->show();
    }
    layout->addSpacing(10);

    // Cancel goes last, as a phone shows it.
    QList<AlertAction> ordered;
    for (const AlertAction &a : m_actions)
        if (a.style != AlertAction::Style::Cancel)
            ordered.append(a);
    for (const AlertAction &a : m_actions)
        if (a.style == AlertAction::Style::Cancel)
            ordered.append(a);
    for (const AlertAction &action : ordered) {
        auto *button = new QPushButton(action.title, m_card);
        button->setObjectName(QStringLiteral("alertAction:") + action.title);
        button->setStyleSheet(buttonStyle(action.style));
        button->setCursor(Qt::PointingHandCursor);
        const QString title = action.title;
        connect(button, &QPushButton::clicked, this, [this, title] { pressAction(title); });
        layout->addWidget(button);
    }
    layoutCard();
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus();
}

bool AlertController::pressAction(const QString &title)
{
    for (const AlertAction &action : m_actions) {
        if (action.title != title)
            continue;
        if (m_pressed)
            return true;
        m_pressed = true;
        auto handler = action.handler;
        upAlerts().removeAll(this);
        dismissSelf();
        if (handler)
            handler();
        return true;
    }
    return false;
}

AlertController *AlertController::presentedAlert()
{
    const auto alerts = presentedAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

QList<AlertController *> AlertController::presentedAlerts()
{
    QList<AlertController *> out;
    for (const auto &a : upAlerts())
        if (a && a->isPresented())
            out.append(a);
    return out;
}

void AlertController::layoutCard()
{
    if (!m_card)
        return;
    const int cardWidth = m_style == Style::Alert ? std::min(270, width() - 40) : width() - 16;
    m_card->setFixedWidth(std::max(cardWidth, 100));
    m_card->adjustSize();
    const int x = (width() - m_card->width()) / 2;
    const int y = m_style == Style::Alert ? (height() - m_card->height()) / 2 : height() - m_card->height() - 12;
    m_card->move(x, y);
}

void AlertController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutCard();
}

void AlertController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}

void AlertController::mousePressEvent(QMouseEvent *event)
{
    // Taps outside the card do nothing: only an action closes an alert.
    event->accept();
}
