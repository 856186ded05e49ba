#include "AlertController.h"

#include "TextElision.h"
#include "UiAppearance.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

QList<QPointer<AlertController>> &upAlerts()
{
    static QList<QPointer<AlertController>> alerts;
    return alerts;
}

QString buttonStyle(AlertAction::Style style, bool bold)
{
    const QString color = style == AlertAction::Style::Destructive ? UiAppearance::destructiveColor().name()
                                                                   : UiAppearance::tintColor().name();
    const QString weight = bold ? QStringLiteral("bold") : QStringLiteral("normal");
    // The focused action (Tab, arrows) is marked for the keyboard.
    return QStringLiteral("QPushButton { border: none; border-top: 1px solid %3; color: %1; font-size: 17px;"
                          " font-weight: %2; padding: 11px; background: transparent; outline: none; }"
                          "QPushButton:focus { background: #e3e8f4; }"
                          "QPushButton:pressed { background: #e5e5e5; }")
        .arg(color, weight, UiAppearance::separatorColor().name());
}

const AlertAction *onlyOne(const QList<AlertAction> &actions, const std::function<bool(const AlertAction &)> &match)
{
    const AlertAction *found = nullptr;
    for (const AlertAction &a : actions) {
        if (!match(a))
            continue;
        if (found)
            return nullptr;
        found = &a;
    }
    return found;
}

} // namespace

AlertController::AlertController(const QString &title, const QString &message, Style style, QWidget *parent)
    : ViewController(parent), m_titleText(title), m_message(message), m_style(style)
{
    setObjectName(QStringLiteral("alert"));
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
    setTitle(title);
    // Read as an alert (a sheet: a dialog) by its title, then its message.
    setProperty("accessibleRole",
                static_cast<int>(style == Style::Alert ? QAccessible::AlertMessage : QAccessible::Dialog));
    setAccessibleName(title.isEmpty() ? message : title);
    if (!title.isEmpty())
        setAccessibleDescription(message);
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
    // While the alert itself has the keys (Return, Escape, arrows to its
    // buttons), its card wears the focus ring, not the dimmed window.
    setProperty("focusRingTarget", QVariant::fromValue<QObject *>(m_card));
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    m_card->setStyleSheet(QStringLiteral("#alertCard { background: #f7f7f7; border-radius: 14px; }"));
    auto *layout = new QVBoxLayout(m_card);
    // With nothing to say above its actions the card starts with them, not
    // with an empty band.
    const bool saysSomething = !m_titleText.isEmpty() || !m_message.isEmpty() || !m_fields.isEmpty();
    layout->setContentsMargins(0, saysSomething ? 16 : 0, 0, 0);
    layout->setSpacing(6);

    auto makeLabel = [&](const QString &text, bool bold, const QString &name) {
        auto *label = new QLabel(text, m_card);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        QFont f = label->font();
        f.setPixelSize(bold ? 17 : 13);
        f.setBold(bold);
        label->setFont(f);
        return label;
    };
    if (!m_titleText.isEmpty())
        layout->addWidget(makeLabel(m_titleText, true, QStringLiteral("alertTitle")));
    if (!m_message.isEmpty()) {
        // A message taller than the window (a page of scanned text) scrolls
        // inside the card; the title and the actions stay in sight.
        m_messageArea = new QScrollArea(m_card);
        m_messageArea->setObjectName(QStringLiteral("alertMessageArea"));
        m_messageArea->setFrameShape(QFrame::NoFrame);
        m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_messageArea->setFocusPolicy(Qt::NoFocus);
        m_messageArea->setWidgetResizable(true);
        // The card's grey shows through the area and its text.
        m_messageArea->setStyleSheet(QStringLiteral(
            "#alertMessageArea, #alertMessageArea > QWidget, #alertMessage { background: transparent; }"));
        m_messageArea->viewport()->setAutoFillBackground(false);
        QLabel *message = makeLabel(m_message, false, QStringLiteral("alertMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setAutoFillBackground(false);
        m_messageArea->setWidget(message);
        layout->addWidget(m_messageArea);
    }
    for (QLineEdit *field : m_fields) {
        // Read by what it asks for, as its placeholder shows it.
        if (field->accessibleName().isEmpty())
            field->setAccessibleName(field->placeholderText().isEmpty() ? m_titleText : field->placeholderText());
        field->setParent(m_card);
        field->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(field);
        field->show();
    }
    if (saysSomething)
        layout->addSpacing(10);

    // Cancel goes last, as a phone shows it.
    QList<AlertAction> ordered;
    for (const AlertAction &a : m_actions)
        if (a.style != AlertAction::Style::Cancel)
            ordered.append(a);
    for (const AlertAction &a : m_actions)
        if (a.style == AlertAction::Style::Cancel)
            ordered.append(a);
    // Bold: what Return presses, else the cancel action, as a phone shows it.
    QString bold = returnActionTitle();
    if (bold.isEmpty())
        bold = m_preferred;
    const bool anyBold = !bold.isEmpty();
    for (const AlertAction &action : ordered) {
        auto *button = new QPushButton(action.title, m_card);
        button->setObjectName(QStringLiteral("alertAction:") + action.title);
        const bool isBold = anyBold ? action.title == bold : action.style == AlertAction::Style::Cancel;
        button->setStyleSheet(buttonStyle(action.style, isBold));
        button->setCursor(Qt::PointingHandCursor);
        const QString title = action.title;
        connect(button, &QPushButton::clicked, this, [this, title] { pressAction(title); });
        layout->addWidget(button);
    }
    layoutCard();
}

QWidget *AlertController::initialFocusWidget()
{
    if (!m_fields.isEmpty())
        return m_fields.first();
    // The first action, so a screen reader reads it after the alert; never
    // a destructive one while another is there: Return presses the action
    // that has the focus.
    const QList<QPushButton *> buttons = actionButtons();
    const QString returnTitle = returnActionTitle();
    for (QPushButton *button : buttons)
        if (!returnTitle.isEmpty() && button->text() == returnTitle)
            return button;
    for (QPushButton *button : buttons)
        if (styleOf(button->text()) != AlertAction::Style::Destructive)
            return button;
    // Only destructive actions: the alert itself, so no key presses one
    // unasked.
    return this;
}

AlertAction::Style AlertController::styleOf(const QString &title) const
{
    for (const AlertAction &a : m_actions)
        if (a.title == title)
            return a.style;
    return AlertAction::Style::Default;
}

void AlertController::setPreferredAction(const QString &title)
{
    m_preferred = title;
}

QString AlertController::escapeActionTitle() const
{
    for (const AlertAction &a : m_actions)
        if (a.style == AlertAction::Style::Cancel)
            return a.title;
    if (m_actions.size() == 1 && m_actions.first().style != AlertAction::Style::Destructive)
        return m_actions.first().title;
    return {};
}

QString AlertController::returnActionTitle() const
{
    const auto notDestructive = [](const AlertAction &a) { return a.style != AlertAction::Style::Destructive; };
    for (const AlertAction &a : m_actions)
        if (a.title == m_preferred && notDestructive(a))
            return a.title;
    if (const AlertAction *a =
            onlyOne(m_actions, [](const AlertAction &x) { return x.style == AlertAction::Style::Default; }))
        return a->title;
    // Two default actions: neither is the obvious one.
    const bool severalDefaults = std::count_if(m_actions.cbegin(), m_actions.cend(), [](const AlertAction &x) {
                                     return x.style == AlertAction::Style::Default;
                                 }) > 1;
    if (!severalDefaults)
        if (const AlertAction *a = onlyOne(m_actions, notDestructive))
            return a->title;
    return {};
}

QList<QPushButton *> AlertController::actionButtons() const
{
    QList<QPushButton *> out;
    if (!m_card)
        return out;
    for (QPushButton *b : m_card->findChildren<QPushButton *>())
        if (b->objectName().startsWith(QLatin1String("alertAction:")))
            out.append(b);
    // In the order they are shown.
    std::stable_sort(out.begin(), out.end(), [](QPushButton *a, QPushButton *b) { return a->y() < b->y(); });
    return out;
}

void AlertController::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (const QString title = escapeActionTitle(); !title.isEmpty())
            pressAction(title);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focused action, as Space presses it; else the obvious one.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget()); focused && actionButtons().contains(focused)) {
            if (!event->isAutoRepeat())
                focused->click();
        } else if (const QString title = returnActionTitle(); !title.isEmpty()) {
            pressAction(title);
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A long message scrolls by keys too.
        if (m_messageArea) {
            QScrollBar *bar = m_messageArea->verticalScrollBar();
            bar->triggerAction(event->key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                              : QAbstractSlider::SliderPageStepAdd);
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const QList<QPushButton *> buttons = actionButtons();
        if (buttons.isEmpty())
            break;
        const bool forward = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
        const auto at = buttons.indexOf(qobject_cast<QPushButton *>(focusWidget()));
        qsizetype next = forward ? at + 1 : at - 1;
        if (at < 0)
            next = forward ? 0 : buttons.size() - 1;
        next = (next + buttons.size()) % buttons.size();
        buttons[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        break;
    }
    default:
        // Nothing under the alert takes keys while it is up.
        break;
    }
    event->accept();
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
    if (m_messageArea) {
        // Measured as drawn: in the label's own font and width (its margins
        // off), with words too long for a line broken inside (a scanned
        // address, a path) rather than cut at both edges. A message that
        // fits shows whole with no scroll bar: one left from an earlier
        // size would narrow the text and hide its last line. One that does
        // not fit scrolls, its lines measured beside the scroll bar.
        auto *label = static_cast<QLabel *>(m_messageArea->widget());
        label->ensurePolished();
        const QMargins margins = label->contentsMargins();
        const auto wrap = [&](int width) {
            const int textWidth = std::max(1, width - margins.left() - margins.right() - 2);
            label->setText(TextElision::lines(m_message, label->font(), textWidth, std::numeric_limits<int>::max())
                               .join(QLatin1Char('\n')));
            return label->heightForWidth(width);
        };
        const int whole = wrap(m_card->width());
        m_messageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_messageArea->setFixedHeight(whole);
        m_card->adjustSize();
        const int room = height() - 24;
        if (m_card->height() > room) {
            const int shown = std::max(60, whole - (m_card->height() - room));
            wrap(m_card->width() - m_messageArea->verticalScrollBar()->sizeHint().width());
            m_messageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            m_messageArea->setFixedHeight(shown);
        }
    }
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
