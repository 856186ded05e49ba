/*
 * A one-line edit that paints its own input box, ends editing on Return and scrolls its enclosing
 * form when an on-screen keyboard would cover it. The constructor sets the font, palette and
 * margins and registers the keyboard callbacks. Focus, key, mouse and input-method events are
 * passed to the editing session. keyboardWillShow turns the keyboard's height into a distance with
 * keyboardScroll and moves the form's vertical scroll bar by that amount.
 */
#include "PeloraBuilderTextField.h"

#include "PeloraHStackView.h"
#include "PeloraInputBox.h"
#include "PeloraKeyboardAvoidance.h"
#include "PeloraScrollView.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

// The "Done" bar comes with the editing session.
PeloraBuilderTextField::PeloraBuilderTextField(QWidget *parent) : QLineEdit(parent), m_editing(this, true)
{
    setObjectName(QStringLiteral("peloraBuilderTextField"));
    QFont font;
    font.setPixelSize(17);
    setFont(font);
    setPlaceholderText(QStringLiteral("Enter value"));
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The box is painted here instead of a frame.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // A transparent base lets the box painted in paintEvent show through behind the text.
    QPalette look = palette();
    look.setColor(QPalette::Base, Qt::transparent);
    look.setColor(QPalette::Text, PeloraInputBox::textColor());
    look.setColor(QPalette::PlaceholderText, PeloraInputBox::placeholderColor());
    setPalette(look);
    const QMargins room = PeloraInputBox::shadowMargins();
    // The text starts textInset (10) in from the left. The top and bottom follow the shadow
    // margins so the text stays inside the box, and the right side gets 4 more.
    setTextMargins(textInset, room.top(), room.right() + 4, room.bottom());
    setUpToolbar();

    QPointer<PeloraBuilderTextField> self = this;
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

void PeloraBuilderTextField::setUpToolbar()
{
    // Return is the keyboard's own "Done".
    connect(this, &QLineEdit::returnPressed, this, &PeloraBuilderTextField::doneButtonAction);
}

PeloraScrollView *PeloraBuilderTextField::enclosingScrollView() const
{
    return PeloraScrollView::enclosing(this);
}

double PeloraBuilderTextField::keyboardScroll(double screenHeight, double keyboardHeight, double fieldY)
{
    // Example: screen 800, keyboard 300 gives visible 400. A field at y 550 then scrolls by 150; a
    // field at y 300 does not scroll.
    const double visible = screenHeight - (keyboardHeight + 100.0);
    if (visible < std::abs(fieldY))
        return std::abs(fieldY - visible);
    return 0.0;
}

void PeloraBuilderTextField::doneButtonAction()
{
    clearFocus();
}

void PeloraBuilderTextField::keyboardWillShow(const QRectF &keyboard)
{
    // Every field gets the callback, but only the focused one acts. An empty rectangle is treated
    // as no keyboard.
    if (!hasFocus() || keyboard.isEmpty())
        return;
    PeloraScrollView *scroll = enclosingScrollView();
    if (!scroll)
        return;
    // The window stands in for the phone's screen; the keyboard rectangle is
    // in its coordinates.
    const double fieldY = mapTo(window(), QPoint(0, 0)).y();
    const double move = keyboardScroll(window()->height(), keyboard.height(), fieldY);
    if (move > 0) {
        QScrollBar *bar = scroll->verticalScrollBar();
        // The distance is rounded to whole pixels, and the scroll bar keeps the value within its
        // range.
        bar->setValue(bar->value() + qRound(move));
    }
}

// Hiding the keyboard leaves the form scrolled where it is.
void PeloraBuilderTextField::keyboardWillHide() {}

void PeloraBuilderTextField::paintEvent(QPaintEvent *event)
{
    {
        // The painter is scoped so that it ends before QLineEdit paints the text over the box.
        QPainter p(this);
        PeloraHStackView::paintBox(p, rect());
    }
    QLineEdit::paintEvent(event);
}

void PeloraBuilderTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_editing.focusIn(event->reason());
}

void PeloraBuilderTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_editing.focusOut(event->reason());
}

void PeloraBuilderTextField::keyPressEvent(QKeyEvent *event)
{
    // Only keys that produce text count as the person acting, so arrows and modifier keys do not.
    if (!event->text().isEmpty())
        m_editing.personActed();
    QLineEdit::keyPressEvent(event);
}

void PeloraBuilderTextField::mousePressEvent(QMouseEvent *event)
{
    m_editing.personActed();
    QLineEdit::mousePressEvent(event);
}

void PeloraBuilderTextField::inputMethodEvent(QInputMethodEvent *event)
{
    m_editing.personActed();
    QLineEdit::inputMethodEvent(event);
}
