#include "PeloraDoneToolbar.h"

#include "AppWindow.h"
#include "Color.h"
#include "KeyboardOwnership.h"
#include "PeloraKeyboardAvoidance.h"
#include "ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// Both buttons have the done style; a click leaves the focus in the field.
void styleButton(QToolButton *button, const QString &name)
{
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    QFont bold;
    bold.setPixelSize(17);
    bold.setWeight(QFont::DemiBold); // the done style
    button->setFont(bold);
    QPalette tint = button->palette();
    tint.setColor(QPalette::ButtonText, appBlueColor());
    button->setPalette(tint);
}

} // namespace

PeloraDoneToolbar::PeloraDoneToolbar(QWidget *host)
    : QWidget(host), m_leadingButton(new QToolButton(this)), m_doneButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("doneToolbar"));
    setAttribute(Qt::WA_NoMousePropagation);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    styleButton(m_leadingButton, QStringLiteral("leadingActionButton"));
    // The field's own action is a Tab stop after the field; "Done" is not
    // (Esc and Tab end the editing by keys).
    m_leadingButton->setFocusPolicy(Qt::TabFocus);
    m_leadingButton->hide();
    row->addWidget(m_leadingButton);
    row->addStretch(1); // the flexible space
    styleButton(m_doneButton, QStringLiteral("doneButton"));
    m_doneButton->setText(QStringLiteral("Done"));
    m_doneButton->setAccessibleName(QStringLiteral("Done"));
    row->addWidget(m_doneButton);
    connect(m_leadingButton, &QToolButton::clicked, this, &PeloraDoneToolbar::leadingPressed);
    connect(m_doneButton, &QToolButton::clicked, this, &PeloraDoneToolbar::done);
    m_leadingButton->installEventFilter(this);
    m_doneButton->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &PeloraDoneToolbar::focusChanged);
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

bool PeloraDoneToolbar::isOnBarOf(QWidget *field, const QWidget *widget)
{
    PeloraDoneToolbar *bar = shownFor(field);
    return bar && widget && (widget == bar->m_leadingButton || widget == bar->m_doneButton);
}

PeloraDoneToolbar *PeloraDoneToolbar::showFor(QWidget *field, std::function<void()> done, std::optional<Action> leading,
                                              std::function<void()> left)
{
    if (!field || field->isWindow())
        return nullptr;
    QWidget *host = hostFor(field);
    PeloraDoneToolbar *bar = find(host);
    if (!bar)
        bar = new PeloraDoneToolbar(host);
    // Tab from the bar straight into another field: the one the bar served
    // is not being edited any more.
    if (bar->m_field && bar->m_field != field) {
        const std::function<void()> left = bar->m_left;
        bar->m_left = nullptr;
        if (left)
            left();
    }
    bar->m_field = field;
    bar->m_done = std::move(done);
    bar->m_leading = leading ? std::move(leading->triggered) : nullptr;
    bar->m_left = std::move(left);
    bar->m_leadingButton->setText(leading ? leading->title : QString());
    bar->m_leadingButton->setAccessibleName(leading ? leading->title : QString());
    bar->m_leadingButton->setVisible(leading.has_value());
    // A field deleted while edited takes its bar down with it.
    connect(field, &QObject::destroyed, bar, &PeloraDoneToolbar::fieldDestroyed, Qt::UniqueConnection);
    // By Tab: the field, its own button, then what follows the field.
    if (leading)
        QWidget::setTabOrder(field, bar->m_leadingButton);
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
    bar->release();
}

void PeloraDoneToolbar::release()
{
    hide();
    m_field = nullptr;
    m_done = nullptr;
    m_leading = nullptr;
    m_left = nullptr;
}

void PeloraDoneToolbar::focusField()
{
    QWidget *focus = QApplication::focusWidget();
    if (m_field && (focus == m_leadingButton || focus == m_doneButton))
        m_field->setFocus(Qt::OtherFocusReason);
}

void PeloraDoneToolbar::done()
{
    // From the bar, the field takes the focus back so that Done ends its
    // editing as from the field, and Tab goes on from it.
    focusField();
    // The field's own ending hides the bar; a copy, as that clears m_done.
    const std::function<void()> end = m_done;
    if (end)
        end();
}

void PeloraDoneToolbar::leadingPressed()
{
    // What it opens gives the focus back to the field, not to the bar.
    focusField();
    // A copy: the action may end the editing, which clears m_leading.
    const std::function<void()> action = m_leading;
    if (action)
        action();
}

void PeloraDoneToolbar::focusChanged(QWidget *old, QWidget *now)
{
    if (!isVisible() || (old != m_leadingButton && old != m_doneButton))
        return;
    if (now == m_leadingButton || now == m_doneButton || now == m_field)
        return;
    // The window went to the back: still editing when it comes again.
    if (!now && !QApplication::activeWindow())
        return;
    // Tab went on past the bar (or something else took the focus): the
    // field's editing is over. A copy: it hides the bar.
    const std::function<void()> left = m_left;
    if (left)
        left();
}

void PeloraDoneToolbar::fieldDestroyed(QObject *field)
{
    if (m_field && m_field != field)
        return;
    release();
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
    if ((watched == m_leadingButton || watched == m_doneButton) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // The innermost thing open is the editing: Esc ends it as on the
            // field, which keeps the focus.
            focusField();
            if (auto *window = qobject_cast<AppWindow *>(this->window()); window && window->endEditing())
                return true;
            done();
            return true;
        }
    }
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
