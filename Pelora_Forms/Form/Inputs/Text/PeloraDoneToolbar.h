#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

// The keyboard bar of the text inputs: a bar as wide as the window and 50
// high, a flexible space and a "Done" button that ends editing. A phone
// shows it on top of its keyboard; here it lies along the bottom of the
// window (above an on-screen keyboard when one shows) while a field that
// has it holds the focus. One bar per window, handed from field to field.
class PeloraDoneToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 50;

    // Shows the bar of field's window for field; "Done" then runs done.
    // Nothing for a field that is a window of its own.
    static PeloraDoneToolbar *showFor(QWidget *field, std::function<void()> done);
    // Hides the bar when it is field's.
    static void hideFor(QWidget *field);
    // The bar of window, if one was made.
    static PeloraDoneToolbar *find(QWidget *window);

    QToolButton *doneButton() const { return m_doneButton; }
    // The field the bar serves now; null while hidden.
    QWidget *field() const { return isVisible() ? m_field.data() : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit PeloraDoneToolbar(QWidget *window);
    void place();
    void done();

    QToolButton *m_doneButton;
    QPointer<QWidget> m_field;
    std::function<void()> m_done;
};
