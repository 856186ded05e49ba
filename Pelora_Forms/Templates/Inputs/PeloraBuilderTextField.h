#pragma once

#include "PeloraEditingSession.h"

#include <QLineEdit>
#include <QRectF>

class PeloraScrollView;

// The one-line text field of the template builder and the name dialogs:
// system font 17, placeholder "Enter value", the white bordered and
// shadowed box of the form's inputs with the text 10 points in, no
// autocorrection. While it is being edited the "Done" bar ends editing (so
// does Return). It keeps itself in sight: on the desktop its form scrolls
// it into view when editing begins; when an on-screen keyboard comes up,
// the field being edited moves its form by keyboardScroll.
class PeloraBuilderTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit PeloraBuilderTextField(QWidget *parent = nullptr);

    static constexpr int textInset = 10;

    // The scroll view that holds the field (its form), or null.
    PeloraScrollView *enclosingScrollView() const;

    // How far down the form's content moves when an on-screen keyboard
    // comes up: with visible = screen height - (keyboard height + 100),
    // |fieldY - visible| when visible < |fieldY|, else nothing. fieldY is the
    // field's top in window coordinates.
    static double keyboardScroll(double screenHeight, double keyboardHeight, double fieldY);

    // The "Done" action: ends editing (the field gives up the focus).
    void doneButtonAction();

    // An on-screen keyboard (its rectangle in window coordinates) comes up
    // or goes. Only the field being edited acts; going leaves the form where
    // it is.
    void keyboardWillShow(const QRectF &keyboard);
    void keyboardWillHide();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void setUpToolbar();

    PeloraEditingSession m_editing;
};
