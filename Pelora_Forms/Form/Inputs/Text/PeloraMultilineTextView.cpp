#include "PeloraMultilineTextView.h"

#include "PeloraDoneToolbar.h"
#include "PeloraInputBox.h"
#include "PeloraKeyboardAvoidance.h"
#include "PeloraScrollView.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

constexpr int smallestHeight = 44;

} // namespace

PeloraMultilineTextView::PeloraMultilineTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                                 const QString &placeholder, bool hasDoneBar, QWidget *parent)
    : QTextEdit(parent), m_inputTemplate(std::move(inputTemplate)), m_placeholder(placeholder), m_hasDoneBar(hasDoneBar)
{
    QFont font;
    font.setPixelSize(17);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(6);
    setAcceptRichText(false);
    setInputMethodHints(inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The view takes the height of its text instead of scrolling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab goes on to the next field, as in the rest of the form.
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    // The text starts about as far in as in the one-line fields.
    setViewportMargins(PeloraInputBox::shadowMargins() + QMargins(4, 0, 0, 0));
    viewport()->setAutoFillBackground(false);
    QPalette look = palette();
    look.setColor(QPalette::Base, Qt::transparent);
    setPalette(look);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(smallestHeight);

    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PeloraMultilineTextView::updateHeight);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            textViewDidChange();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus())
            revealCaret();
    });
    QPointer<PeloraMultilineTextView> self = this;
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

QColor PeloraMultilineTextView::placeholderColor()
{
    return PeloraInputBox::placeholderColor();
}

PeloraScrollView *PeloraMultilineTextView::scrollView() const
{
    return PeloraScrollView::enclosing(this);
}

void PeloraMultilineTextView::doneButtonAction()
{
    clearFocus();
}

void PeloraMultilineTextView::showText(const QString &text)
{
    m_settingText = true;
    m_shownTextColor = PeloraInputBox::textColor();
    QPalette look = palette();
    look.setColor(QPalette::Text, m_shownTextColor);
    setPalette(look);
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_settingText = false;
}

void PeloraMultilineTextView::showPlaceholder()
{
    showText(m_placeholder);
    m_shownTextColor = placeholderColor();
    QPalette look = palette();
    look.setColor(QPalette::Text, m_shownTextColor);
    setPalette(look);
}

void PeloraMultilineTextView::write(const QString &text)
{
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text);
}

void PeloraMultilineTextView::textViewDidBeginEditing()
{
    if (isShowingPlaceholder())
        showText(QString());
}

void PeloraMultilineTextView::setBottomInsetOfScrollView(double inset)
{
    PeloraScrollView *scroll = scrollView();
    if (!scroll)
        return;
    QMargins insets = scroll->contentInsets();
    insets.setBottom(qRound(inset));
    scroll->setContentInsets(insets);
}

bool PeloraMultilineTextView::event(QEvent *event)
{
    // The view's own area (the viewport lies inside it): the box.
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        PeloraInputBox::paint(p, rect());
        return true;
    }
    return QTextEdit::event(event);
}

void PeloraMultilineTextView::beginEditing()
{
    m_focusedUnasked = false;
    if (m_editing)
        return;
    m_editing = true;
    textViewDidBeginEditing();
    if (m_hasDoneBar) {
        QPointer<PeloraMultilineTextView> self = this;
        PeloraDoneToolbar::showFor(this, [self] {
            if (self)
                self->doneButtonAction();
        });
    }
    PeloraKeyboardAvoidance::reveal(this);
}

void PeloraMultilineTextView::keyPressEvent(QKeyEvent *event)
{
    if (m_focusedUnasked && !event->text().isEmpty())
        beginEditing();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && returnTyped()) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void PeloraMultilineTextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_focusedUnasked)
        beginEditing();
    QTextEdit::inputMethodEvent(event);
}

void PeloraMultilineTextView::mousePressEvent(QMouseEvent *event)
{
    if (m_focusedUnasked)
        beginEditing();
    QTextEdit::mousePressEvent(event);
}

void PeloraMultilineTextView::insertFromMimeData(const QMimeData *source)
{
    if (m_focusedUnasked)
        beginEditing();
    QTextEdit::insertFromMimeData(source);
}

void PeloraMultilineTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // A window that opens gives its first field the focus without the
    // person asking for it: the placeholder stays, and the Done bar stays
    // away, until they type or click. A window that comes back finds the
    // view still editing.
    if (event->reason() == Qt::ActiveWindowFocusReason && !m_editing)
        m_focusedUnasked = true;
    else
        beginEditing();
}

void PeloraMultilineTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // Another window or a context menu takes the focus only for a while:
    // editing goes on.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_focusedUnasked = false;
    PeloraDoneToolbar::hideFor(this);
    if (m_editing) {
        m_editing = false;
        textViewDidEndEditing();
    }
}

void PeloraMultilineTextView::updateHeight()
{
    const QMargins room = viewportMargins();
    const int text = static_cast<int>(std::ceil(document()->size().height()));
    const int wanted = std::max(smallestHeight, text + room.top() + room.bottom() + 2 * frameWidth());
    if (wanted != height() || wanted != minimumHeight())
        setFixedHeight(wanted);
}

void PeloraMultilineTextView::revealCaret()
{
    // After the form has laid out the view's new height.
    QPointer<PeloraMultilineTextView> self = this;
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->hasFocus())
            return;
        const QRect caret = self->cursorRect().translated(self->viewport()->pos());
        PeloraKeyboardAvoidance::reveal(self, caret.adjusted(0, -4, 0, 4));
    });
}
