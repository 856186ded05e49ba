/*
 * A borderless line edit that paints its own box and sizes its text margins to it. When the
 * on-screen keyboard appears, it scrolls its enclosing scroll view to keep clear of the keyboard.
 * Focus, key, mouse and input-method events are reported to m_editing, which may consume an event
 * as the end of editing and holds the toolbar action. When that action is set, the context menu
 * offers it as its first entry.
 */
#include "PeloraBoxedLineEdit.h"

#include "PeloraHStackView.h"
#include "PeloraInputBox.h"
#include "PeloraKeyboardAvoidance.h"
#include "PeloraScrollView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

// The "Done" bar comes with the editing session.
PeloraBoxedLineEdit::PeloraBoxedLineEdit(QWidget *parent) : QLineEdit(parent), m_editing(this, true)
{
    QFont font;
    font.setPixelSize(17);
    setFont(font);
    setPlaceholderText(QStringLiteral("Enter value"));
    // No autocorrection or prediction.
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The box is painted here instead of a frame.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette look = palette();
    look.setColor(QPalette::Base, Qt::transparent);
    look.setColor(QPalette::Text, PeloraInputBox::textColor());
    look.setColor(QPalette::PlaceholderText, PeloraInputBox::placeholderColor());
    setPalette(look);
    const QMargins room = PeloraInputBox::shadowMargins();
    // The left inset is textInset. The other sides keep clear of the box's shadow margins, with 4
    // more points on the right.
    setTextMargins(textInset, room.top(), room.right() + 4, room.bottom());
    // The keyboard callbacks hold a QPointer, so a call after the field is destroyed does nothing.
    QPointer<PeloraBoxedLineEdit> self = this;
    PeloraKeyboardAvoidance::observe(
        this,
        [self](const QRectF &keyboard) {
            if (self)
                self->keyboardWillShow(keyboard);
        },
        [self] {
            if (self)
                self->keyboardWillHide();
        });
}

void PeloraBoxedLineEdit::setToolbarAction(const QString &title, std::function<void()> action)
{
    m_editing.setLeadingAction(PeloraDoneToolbar::Action{title, std::move(action)});
}

void PeloraBoxedLineEdit::doneButtonAction()
{
    clearFocus();
}

void PeloraBoxedLineEdit::keyboardWillShow(const QRectF &keyboard)
{
    // Only the focused field reacts, and only to a keyboard rectangle with a size. A field outside
    // any scroll view does nothing.
    if (!hasFocus() || keyboard.isEmpty())
        return;
    PeloraScrollView *scroll = PeloraScrollView::enclosing(this);
    if (!scroll)
        return;
    // The window stands in for the phone's screen: the keyboard rectangle
    // is in its coordinates.
    const double top = mapTo(window(), QPoint(0, 0)).y();
    // keyboardScrollFor takes the window height, the keyboard height and the field's top in the
    // window. Only a positive result scrolls, moving the bar down by that amount, rounded.
    const double move = keyboardScrollFor(window()->height(), keyboard.height(), top);
    if (move > 0) {
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->value() + qRound(move));
    }
}

void PeloraBoxedLineEdit::keyboardWillHide() {}

void PeloraBoxedLineEdit::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own scope and ends before the base paints the text, since a
        // widget accepts only one active painter at a time.
        QPainter p(this);
        PeloraHStackView::paintBox(p, rect());
    }
    QLineEdit::paintEvent(event);
}

bool PeloraBoxedLineEdit::event(QEvent *event)
{
    // An event that m_editing treats as ending the editing counts as handled and never reaches
    // QLineEdit.
    if (m_editing.editingEnded(event))
        return true;
    return QLineEdit::event(event);
}

void PeloraBoxedLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The base class handles the focus first, then m_editing receives the reason.
    m_editing.focusIn(event->reason());
}

void PeloraBoxedLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_editing.focusOut(event->reason());
}

void PeloraBoxedLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Only keys that produce text count as the person acting; arrows and bare modifiers do not.
    if (!event->text().isEmpty())
        m_editing.personActed();
    QLineEdit::keyPressEvent(event);
}

void PeloraBoxedLineEdit::mousePressEvent(QMouseEvent *event)
{
    m_editing.personActed();
    QLineEdit::mousePressEvent(event);
}

void PeloraBoxedLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    m_editing.personActed();
    QLineEdit::inputMethodEvent(event);
}

void PeloraBoxedLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<PeloraDoneToolbar::Action> &action = m_editing.leadingAction();
    // Without a toolbar action, the standard menu shows unchanged.
    if (!action) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QMenu *menu = createStandardContextMenu();
    menu->setObjectName(QStringLiteral("fieldContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // value(0) gives null for an empty menu, and inserting before null appends.
    QAction *first = menu->actions().value(0);
    auto *own = new QAction(action->title, menu);
    own->setObjectName(QStringLiteral("toolbarMenuAction"));
    menu->insertAction(first, own);
    menu->insertSeparator(first);
    // Run once the menu is gone, so that what it opens gets the focus.
    const std::function<void()> run = action->triggered;
    // run holds its own copy of the action's function, so a later change of the toolbar action
    // does not alter this menu entry.
    connect(own, &QAction::triggered, this, [this, run] {
        QMetaObject::invokeMethod(
            this,
            [run] {
                if (run)
                    run();
            },
            Qt::QueuedConnection);
    });
    // popup returns at once. WA_DeleteOnClose deletes the menu, and its added action with it, when
    // the menu closes.
    menu->popup(event->globalPos());
}
