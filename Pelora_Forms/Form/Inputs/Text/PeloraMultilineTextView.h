#pragma once

#include "PeloraEditingSession.h"
#include "PeloraInputUI.h"

#include <QColor>
#include <QRectF>
#include <QTextEdit>

class PeloraScrollView;

// What the three multi-line inputs share (free text, the options list, the
// bullet list): system font 17 in a white bordered and shadowed box, no
// scrolling of its own (the view grows with its text, at least 44 high),
// and a placeholder shown as light grey text while it holds no text, so
// that whether the placeholder shows is known from the text colour. Only
// the person's edits reach textViewDidChange, never the text the view sets
// itself. Return is the subclass's to answer. Like the text fields, the view
// keeps itself and its caret in sight on the desktop, and it answers an
// on-screen keyboard (keyboardWillShow).
class PeloraMultilineTextView : public QTextEdit, public PeloraInputUI {
    Q_OBJECT
public:
    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    // The scroll view that holds the view (the form), or null.
    PeloraScrollView *scrollView() const;

    QString placeholder() const { return m_placeholder; }
    // Light grey while the placeholder shows, black otherwise.
    QColor shownTextColor() const { return m_shownTextColor; }
    bool isShowingPlaceholder() const { return m_shownTextColor == placeholderColor(); }
    static QColor placeholderColor();

    // Ends editing, as the "Done" bar of the free text and bullet views does.
    void doneButtonAction();
    // The view's own button on its Done bar, if it has one.
    const std::optional<PeloraDoneToolbar::Action> &toolbarAction() const { return m_editing.leadingAction(); }

    // An on-screen keyboard came up (its rectangle in window coordinates)
    // or went. The free text and bullet views answer as here: the view being
    // edited makes room for the keyboard under the form's content (the
    // form's bottom inset becomes the keyboard's height), and every view
    // takes that room back when the keyboard goes.
    virtual void keyboardWillShow(const QRectF &keyboard);
    virtual void keyboardWillHide();

protected:
    PeloraMultilineTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &placeholder,
                            bool hasDoneBar, QWidget *parent);

    // Gives the view's Done bar a leading button; the view's context menu
    // offers the same action, which is how the keyboard reaches it.
    void setToolbarAction(PeloraDoneToolbar::Action action);

    // Shows text in black, or the placeholder in light grey, as the
    // program (not the person) sets it.
    void showText(const QString &text);
    void showPlaceholder();
    // Writes text as the row's value when there is a model.
    void write(const QString &text);
    // Shows the stored value, an empty one too, in black; the placeholder
    // when there is none.
    void showValueOrPlaceholder();

    // The person started or stopped editing, or changed the text.
    virtual void textViewDidBeginEditing();
    // Leaving keeps a non-empty text as the value; an empty view shows its
    // placeholder again and the value stays as the edits left it.
    virtual void textViewDidEndEditing();
    // Every edit is written as the row's value, emptied text too.
    virtual void textViewDidChange();
    // Return or Enter was typed; true when the view took care of it.
    virtual bool returnTyped() = 0;

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateHeight();
    void revealCaret();

    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
    QString m_placeholder;
    QColor m_shownTextColor;
    bool m_settingText = false;
    PeloraEditingSession m_editing;
};
