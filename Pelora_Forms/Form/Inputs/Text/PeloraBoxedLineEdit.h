#pragma once

#include "PeloraEditingSession.h"

#include <QLineEdit>
#include <QRectF>

#include <functional>

// What the form rows' and the builder's one-line fields share: system font
// 17, placeholder "Enter value", no autocorrection, the white bordered and
// shadowed box of the form's inputs with the text 10 points in, and the
// "Done" bar while it is being edited. When an on-screen keyboard comes up,
// the field being edited scrolls its form by the subclass's rule.
class PeloraBoxedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int textInset = 10;

    // Ends editing, as the "Done" bar does: the field gives up the focus.
    void doneButtonAction();

    // What the field does when an on-screen keyboard comes up (its
    // rectangle in window coordinates) and goes. Only the field being edited
    // acts; going leaves the form where it is.
    void keyboardWillShow(const QRectF &keyboard);
    void keyboardWillHide();

protected:
    explicit PeloraBoxedLineEdit(QWidget *parent);

    // How far down the form's content moves for a keyboard of that height,
    // with the field's top at fieldTop in window coordinates.
    virtual double keyboardScrollFor(double screenHeight, double keyboardHeight, double fieldTop) const = 0;
    // Gives the field's Done bar a button of its own before the flexible
    // space; the field's context menu offers the same action first, which
    // is how the keyboard reaches it without Tab.
    void setToolbarAction(const QString &title, std::function<void()> action);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    PeloraEditingSession m_editing;
};
