/*
 * A multi-line form input built on QTextEdit that grows with its text, shows its placeholder as
 * coloured text, and writes edits into the row's model. The constructor connects document size
 * changes to updateHeight, text changes to textViewDidChange and caret moves to revealCaret. The
 * editing session in m_editing calls the begin and end lambdas, which swap between the placeholder
 * and empty text. Whether the placeholder shows is read back from m_shownTextColor, so showText
 * and showPlaceholder must set that colour together with the palette. The keyboard callbacks
 * change the enclosing scroll view's bottom inset.
 */
#include "PeloraMultilineTextView.h"

#include "PeloraInputBox.h"
#include "PeloraKeyboardAvoidance.h"
#include "PeloraScrollView.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// Height floor in pixels: the constructor starts the view at it, and updateHeight never goes below
// it.
constexpr int smallestHeight = 44;

} // namespace

PeloraMultilineTextView::PeloraMultilineTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                                 const QString &placeholder, bool hasDoneBar, QWidget *parent)
    : QTextEdit(parent), m_inputTemplate(std::move(inputTemplate)), m_placeholder(placeholder),
      m_editing(
          this, hasDoneBar, [this] { textViewDidBeginEditing(); }, [this] { textViewDidEndEditing(); })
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
    // Screen readers read the placeholder as what it is (AccessibleRoles).
    setProperty("accessiblePlaceholder", QString());

    // With the scroll bars off, lines beyond the current height would be hidden. Each change in
    // the laid-out document size, such as wrapping onto a new line, resizes the view to fit.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PeloraMultilineTextView::updateHeight);
    // showText holds m_settingText while it calls setPlainText. This keeps program-set text, the
    // placeholder included, from being written back into the model.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            textViewDidChange();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus())
            revealCaret();
    });
    // If the view is destroyed while the keyboard callbacks are still held, self becomes null and
    // the callbacks do nothing.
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

void PeloraMultilineTextView::setToolbarAction(PeloraDoneToolbar::Action action)
{
    m_editing.setLeadingAction(std::move(action));
}

void PeloraMultilineTextView::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a toolbar action, the standard menu is shown unchanged.
    const std::optional<PeloraDoneToolbar::Action> &action = toolbarAction();
    if (!action) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    // value(0) is null for an empty menu, and inserting before null appends, so the own action
    // always ends up in the menu.
    QAction *first = menu->actions().value(0);
    QAction *own = new QAction(action->title, menu.get());
    own->setObjectName(QStringLiteral("toolbarMenuAction"));
    menu->insertAction(first, own);
    menu->insertSeparator(first);
    // Run once the menu is gone, so that what it opens gets the focus.
    const std::function<void()> run = action->triggered;
    // exec returns the chosen action, or null when the menu is dismissed. The callback runs only
    // when the own action was picked and the callback is set.
    if (menu->exec(event->globalPos()) == own && run)
        run();
}

// The flag is set before the text changes, so the textChanged handler skips the write. Setting the
// normal text colour makes isShowingPlaceholder false from here on. The caret is then placed at
// the end.
void PeloraMultilineTextView::showText(const QString &text)
{
    m_settingText = true;
    m_shownTextColor = PeloraInputBox::textColor();
    QPalette look = palette();
    look.setColor(QPalette::Text, m_shownTextColor);
    setPalette(look);
    setPlainText(text);
    moveCursor(QTextCursor::End);
    setProperty("accessiblePlaceholder", QString());
    m_settingText = false;
}

// This reuses showText, which clears the accessible property and sets the normal colour, and then
// overrides both. While the placeholder shows, toPlainText returns the placeholder string itself.
void PeloraMultilineTextView::showPlaceholder()
{
    showText(m_placeholder);
    setProperty("accessiblePlaceholder", m_placeholder);
    m_shownTextColor = placeholderColor();
    QPalette look = palette();
    look.setColor(QPalette::Text, m_shownTextColor);
    setPalette(look);
}

void PeloraMultilineTextView::write(const QString &text)
{
    // With no model, nothing is stored.
    if (m_inputTemplate)
        m_inputTemplate->setCheckedInValue(text);
}

void PeloraMultilineTextView::showValueOrPlaceholder()
{
    // An empty stored string still counts as a value and shows as empty text in the normal colour.
    // Only a missing value, or a missing model, shows the placeholder.
    const std::optional<QString> value = m_inputTemplate ? m_inputTemplate->checkedInValue() : std::nullopt;
    if (value)
        showText(*value);
    else
        showPlaceholder();
}

void PeloraMultilineTextView::textViewDidChange()
{
    // While the placeholder shows the person has not edited anything.
    if (!isShowingPlaceholder())
        write(toPlainText());
}

// An emptied view gets its placeholder back without a write, so the model keeps what the last edit
// wrote, the empty text. A non-empty text is written once more.
void PeloraMultilineTextView::textViewDidEndEditing()
{
    const QString text = toPlainText();
    if (text.isEmpty())
        showPlaceholder();
    else
        write(text);
}

// This clears the placeholder so typing starts in an empty document. showText marks the clearing
// as program-set, so it is not stored.
void PeloraMultilineTextView::textViewDidBeginEditing()
{
    if (isShowingPlaceholder())
        showText(QString());
}

void PeloraMultilineTextView::keyboardWillShow(const QRectF &keyboard)
{
    PeloraScrollView *scroll = scrollView();
    if (!hasFocus() || !scroll)
        return;
    // The keyboard's frame in the form's coordinates: only its height counts.
    QMargins insets = scroll->contentInsets();
    // For example, a keyboard 300.6 high gives a bottom inset of 301. The other three insets are
    // kept.
    insets.setBottom(qRound(keyboard.height()));
    scroll->setContentInsets(insets);
}

void PeloraMultilineTextView::keyboardWillHide()
{
    // This resets all four insets to zero, not only the bottom one, and every view does it whether
    // or not it has focus.
    if (PeloraScrollView *scroll = scrollView())
        scroll->setContentInsets(QMargins());
}

// The editing session sees each event first and may consume it. Paint events of the widget itself,
// as opposed to its viewport, draw the box and stop there; the text is painted through the
// viewport's own events.
bool PeloraMultilineTextView::event(QEvent *event)
{
    if (m_editing.editingEnded(event))
        return true;
    // The view's own area (the viewport lies inside it): the box.
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        PeloraHStackView::paintBox(p, rect());
        return true;
    }
    return QTextEdit::event(event);
}

void PeloraMultilineTextView::keyPressEvent(QKeyEvent *event)
{
    // Only keys that produce text count as the person acting; keys with empty text do not.
    if (!event->text().isEmpty())
        m_editing.personActed();
    // The subclass is asked only for Return or Enter. A true answer keeps QTextEdit from inserting
    // its own break, and false lets the default handling run.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && returnTyped()) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void PeloraMultilineTextView::inputMethodEvent(QInputMethodEvent *event)
{
    m_editing.personActed();
    QTextEdit::inputMethodEvent(event);
}

void PeloraMultilineTextView::mousePressEvent(QMouseEvent *event)
{
    m_editing.personActed();
    QTextEdit::mousePressEvent(event);
}

void PeloraMultilineTextView::insertFromMimeData(const QMimeData *source)
{
    m_editing.personActed();
    QTextEdit::insertFromMimeData(source);
}

void PeloraMultilineTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // The session is told after QTextEdit has handled the focus change, together with its reason.
    m_editing.focusIn(event->reason());
}

void PeloraMultilineTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    m_editing.focusOut(event->reason());
}

// For example, a document 63.2 high rounds up to 64. Adding the viewport's top and bottom margins,
// and twice the frame width (0 with NoFrame), gives the wanted height, which is raised to 44 if
// smaller. A mismatch in either the height or the minimum re-applies it.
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
    // The timer runs on a later turn of the event loop. By then the view may be gone or may have
    // lost focus, hence the check.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->hasFocus())
            return;
        // The caret rectangle is in viewport coordinates. The viewport's position maps it into the
        // view, and 4 pixels of room are added above and below the line.
        const QRect caret = self->cursorRect().translated(self->viewport()->pos());
        PeloraKeyboardAvoidance::reveal(self, caret.adjusted(0, -4, 0, 4));
    });
}
