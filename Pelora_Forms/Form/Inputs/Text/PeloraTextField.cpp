#include "PeloraTextField.h"

#include "PeloraInputBox.h"
#include "PeloraKeyboardAvoidance.h"
#include "PeloraScrollView.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

PeloraTextField::PeloraTextField(QWidget *parent) : QLineEdit(parent), m_editing(this, true)
{
    setObjectName(QStringLiteral("peloraTextField"));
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
    setTextMargins(textInset, room.top(), room.right() + 4, room.bottom());
    QPointer<PeloraTextField> self = this;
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

PeloraScrollView *PeloraTextField::scrollView() const
{
    return PeloraScrollView::enclosing(this);
}

void PeloraTextField::doneButtonAction()
{
    clearFocus();
}

void PeloraTextField::keyboardWillShow(const QRectF &keyboard)
{
    if (!hasFocus() || keyboard.isEmpty())
        return;
    PeloraScrollView *scroll = scrollView();
    if (!scroll)
        return;
    // The window stands in for the phone's screen: the keyboard rectangle
    // is in its coordinates.
    const double screenHeight = window()->height();
    const double top = mapTo(window(), QPoint(0, 0)).y();
    const double move = PeloraKeyboardAvoidance::textFieldScroll(screenHeight, keyboard.height(), top);
    if (move > 0) {
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->value() + qRound(move));
    }
}

void PeloraTextField::keyboardWillHide() {}

void PeloraTextField::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        PeloraHStackView::paintBox(p, rect());
    }
    QLineEdit::paintEvent(event);
}

void PeloraTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_editing.focusIn(event->reason());
}

void PeloraTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_editing.focusOut(event->reason());
}

void PeloraTextField::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty())
        m_editing.personActed();
    QLineEdit::keyPressEvent(event);
}

void PeloraTextField::mousePressEvent(QMouseEvent *event)
{
    m_editing.personActed();
    QLineEdit::mousePressEvent(event);
}

void PeloraTextField::inputMethodEvent(QInputMethodEvent *event)
{
    m_editing.personActed();
    QLineEdit::inputMethodEvent(event);
}

void PeloraTextField::listenForChanges()
{
    connect(this, &QLineEdit::textChanged, this, [this] { textFieldDidChangeSelection(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { textFieldDidChangeSelection(); });
    connect(this, &QLineEdit::selectionChanged, this, [this] { textFieldDidChangeSelection(); });
}
