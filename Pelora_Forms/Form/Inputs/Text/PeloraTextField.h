#pragma once

#include "PeloraEditingSession.h"

#include <QLineEdit>
#include <QRectF>

class PeloraScrollView;

// The one-line text input of form rows: system font 17, placeholder
// "Enter value", a white bordered and shadowed box with a 10-point inset
// before the text, and the "Done" bar while it is being edited. It keeps
// itself in sight: on the desktop the form scrolls it into view when it gets
// the focus; when an on-screen keyboard comes up, the field being edited
// scrolls its form by the keyboard rule (PeloraKeyboardAvoidance).
class PeloraTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit PeloraTextField(QWidget *parent = nullptr);

    static constexpr int textInset = 10;

    // The scroll view that holds the field (the form), or null.
    PeloraScrollView *scrollView() const;

    // Ends editing, as the "Done" bar does: the field gives up the focus.
    void doneButtonAction();

    // What the field does when an on-screen keyboard comes up (its
    // rectangle in window coordinates) and goes. Only the field being edited
    // acts; going leaves the form where it is.
    void keyboardWillShow(const QRectF &keyboard);
    void keyboardWillHide();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    // Subclasses write the row's value here: after each edit and each move
    // of the caret.
    virtual void textFieldDidChangeSelection() {}
    // Connects textFieldDidChangeSelection; subclasses call it once their
    // initial text is shown.
    void listenForChanges();

private:
    PeloraEditingSession m_editing;
};
