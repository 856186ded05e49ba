#pragma once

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
// keeps itself and its caret in sight on the desktop and answers an
// on-screen keyboard as its subclass says.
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

    // The "Done" bar's action (free text and bullets): ends editing.
    void doneButtonAction();

    // An on-screen keyboard came up (its rectangle in window coordinates)
    // or went.
    virtual void keyboardWillShow(const QRectF &keyboard) = 0;
    virtual void keyboardWillHide() = 0;

protected:
    PeloraMultilineTextView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &placeholder,
                            bool hasDoneBar, QWidget *parent);

    // Shows text in black, or the placeholder in light grey, as the
    // program (not the person) sets it.
    void showText(const QString &text);
    void showPlaceholder();
    // Writes text as the row's value when there is a model.
    void write(const QString &text);

    // The person started or stopped editing, or changed the text.
    virtual void textViewDidBeginEditing();
    virtual void textViewDidEndEditing() = 0;
    virtual void textViewDidChange() = 0;
    // Return or Enter was typed; true when the view took care of it.
    virtual bool returnTyped() = 0;

    // For the subclasses' keyboard answers.
    void setBottomInsetOfScrollView(double inset);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void beginEditing();
    void updateHeight();
    void revealCaret();

    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
    QString m_placeholder;
    bool m_hasDoneBar;
    QColor m_shownTextColor;
    bool m_settingText = false;
    bool m_editing = false;
    // The view got the focus with its window, before the person did
    // anything: editing begins with the first key, click or paste.
    bool m_focusedUnasked = false;
};
