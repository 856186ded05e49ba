#include "PeloraDoneToolbar.h"

#include "Color.h"
#include "KeyboardOwnership.h"
#include "PeloraKeyboardAvoidance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

// A bar button in the done style.
void styleButton(QToolButton *button)
{
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Pressing it must not take the focus from the field it serves.
    button->setFocusPolicy(Qt::NoFocus);
    QFont bold;
    bold.setPixelSize(17);
    bold.setWeight(QFont::DemiBold);
    button->setFont(bold);
    QPalette tint = button->palette();
    tint.setColor(QPalette::ButtonText, appBlueColor());
    button->setPalette(tint);
}

} // namespace

PeloraDoneToolbar::PeloraDoneToolbar(QWidget *host)
    : QWidget(host), m_doneButton(new QToolButton(this)), m_actionButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("doneToolbar"));
    setAttribute(Qt::WA_NoMousePropagation);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    m_actionButton->setObjectName(QStringLiteral("toolbarActionButton"));
    styleButton(m_actionButton);
    m_actionButton->hide();
    row->addWidget(m_actionButton);
    row->addStretch(1); // the flexible space
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setText(QStringLiteral("Done"));
    m_doneButton->setAccessibleName(QStringLiteral("Done"));
    styleButton(m_doneButton);
    row->addWidget(m_doneButton);
    connect(m_doneButton, &QToolButton::clicked, this, &PeloraDoneToolbar::done);
    connect(m_actionButton, &QToolButton::clicked, this, &PeloraDoneToolbar::runAction);
    host->installEventFilter(this);
    PeloraKeyboardAvoidance::observe(
        this, [this](const QRectF &) { place(); }, [this] { place(); });
    hide();
}

PeloraDoneToolbar *PeloraDoneToolbar::find(QWidget *host)
{
    return host ? host->findChild<PeloraDoneToolbar *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget *PeloraDoneToolbar::hostFor(QWidget *field)
{
    if (!field)
        return nullptr;
    QWidget *window = field->window();
    // Input outside the owner is dropped: the bar must be inside it.
    QWidget *owner = KeyboardOwnership::owner(window);
    return owner && owner->isAncestorOf(field) ? owner : window;
}

PeloraDoneToolbar *PeloraDoneToolbar::shownFor(QWidget *field)
{
    PeloraDoneToolbar *bar = find(hostFor(field));
    return bar && bar->field() == field ? bar : nullptr;
}

PeloraDoneToolbar *PeloraDoneToolbar::showFor(QWidget *field, std::function<void()> done, std::optional<Action> action)
{
    if (!field || field->isWindow())
        return nullptr;
    QWidget *host = hostFor(field);
    PeloraDoneToolbar *bar = find(host);
    if (!bar)
        bar = new PeloraDoneToolbar(host);
    bar->m_field = field;
    bar->m_done = std::move(done);
    bar->m_action = std::move(action);
    bar->m_actionButton->setText(bar->m_action ? bar->m_action->title : QString());
    bar->m_actionButton->setAccessibleName(bar->m_actionButton->text());
    bar->m_actionButton->setVisible(bar->m_action.has_value());
    // A field deleted while edited takes its bar down with it.
    connect(field, &QObject::destroyed, bar, &PeloraDoneToolbar::fieldDestroyed, Qt::UniqueConnection);
    bar->place();
    bar->show();
    bar->raise();
    return bar;
}

void PeloraDoneToolbar::hideFor(QWidget *field)
{
    if (!field)
        return;
    // Where it was shown: the owner may have come or gone since.
    QWidget *window = field->window();
    PeloraDoneToolbar *bar = find(hostFor(field));
    if (!bar || bar->m_field != field)
        bar = find(window);
    if (!bar || bar->m_field != field)
        return;
    bar->forgetField();
}

void PeloraDoneToolbar::done()
{
    // The field's own ending hides the bar; a copy, as that clears m_done.
    const std::function<void()> end = m_done;
    if (end)
        end();
}

void PeloraDoneToolbar::runAction()
{
    // A copy: the action may take the focus away, which hides the bar.
    const std::optional<Action> action = m_action;
    if (action && action->run)
        action->run();
}

void PeloraDoneToolbar::fieldDestroyed(QObject *field)
{
    if (m_field && m_field != field)
        return;
    forgetField();
}

void PeloraDoneToolbar::forgetField()
{
    hide();
    m_field = nullptr;
    m_done = nullptr;
    m_action.reset();
}

void PeloraDoneToolbar::place()
{
    QWidget *host = parentWidget();
    int bottom = host->height();
    // The keyboard rectangle is in window coordinates.
    const QRectF keyboard = PeloraKeyboardAvoidance::keyboardRectangle();
    if (!keyboard.isEmpty()) {
        const int top = static_cast<int>(keyboard.top()) - host->mapTo(host->window(), QPoint(0, 0)).y();
        bottom = std::min(bottom, top);
    }
    setGeometry(0, bottom - barHeight, host->width(), barHeight);
}

bool PeloraDoneToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void PeloraDoneToolbar::paintEvent(QPaintEvent *)
{
    // The default bar style: a light grey bar with a hairline on top.
    QPainter p(this);
    p.fillRect(rect(), QColor(247, 247, 247));
    p.setPen(QColor(0, 0, 0, 60));
    p.drawLine(0, 0, width(), 0);
}
