#include "PeloraBuilderTextField.h"

#include "PeloraScrollView.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr double cornerRadius = 5.0;
constexpr int shadowOffset = 3;

} // namespace

PeloraBuilderTextField::PeloraBuilderTextField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("peloraBuilderTextField"));
    QFont font;
    font.setPixelSize(17);
    setFont(font);
    setPlaceholderText(QStringLiteral("Enter value"));
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The box is painted here instead of a frame; room is kept for its shadow.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette look = palette();
    look.setColor(QPalette::Base, Qt::transparent);
    look.setColor(QPalette::Text, Qt::black);
    look.setColor(QPalette::PlaceholderText, QColor(0x3c, 0x3c, 0x43, 0x4c));
    setPalette(look);
    setTextMargins(textInset, 0, shadowOffset + 4, shadowOffset);
    setUpToolbar();

    QPointer<PeloraBuilderTextField> self = this;
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, [self, inputMethod] {
        if (!self)
            return;
        const QRectF keyboard = inputMethod->keyboardRectangle();
        if (inputMethod->isVisible() && !keyboard.isEmpty())
            self->keyboardWillShow(keyboard);
        else
            self->keyboardWillHide();
    });
}

void PeloraBuilderTextField::setUpToolbar()
{
    // Return is the desktop's "Done" key.
    connect(this, &QLineEdit::returnPressed, this, &PeloraBuilderTextField::doneButtonAction);
}

PeloraScrollView *PeloraBuilderTextField::enclosingScrollView() const
{
    return PeloraScrollView::enclosing(this);
}

double PeloraBuilderTextField::keyboardScroll(double screenHeight, double keyboardHeight, double fieldY)
{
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
        bar->setValue(bar->value() + qRound(move));
    }
}

void PeloraBuilderTextField::keyboardWillHide() {}

void PeloraBuilderTextField::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -shadowOffset - 0.5, -shadowOffset - 0.5);
        // A soft shadow 3 points down and right, fading out over a few points.
        for (int i = 3; i >= 1; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(box.translated(shadowOffset, shadowOffset).adjusted(-i + 1, -i + 1, i - 1, i - 1),
                                  cornerRadius + i - 1, cornerRadius + i - 1);
            p.fillPath(shadow, QColor(0, 0, 0, 30 / i));
        }
        QPainterPath path;
        path.addRoundedRect(box, cornerRadius, cornerRadius);
        p.fillPath(path, Qt::white);
        p.setPen(QPen(QColor(Qt::lightGray), hasFocus() ? 1.0 : 0.5));
        p.drawPath(path);
    }
    QLineEdit::paintEvent(event);
}

void PeloraBuilderTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The whole field, 10 points clear of the edges (ensureWidgetVisible
    // would settle for the caret).
    PeloraScrollView *scroll = enclosingScrollView();
    if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(this)) {
        const QPoint centre = mapTo(scroll->widget(), rect().center());
        scroll->ensureVisible(centre.x(), centre.y(), width() / 2, height() / 2 + 10);
    }
}

void PeloraBuilderTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
}
