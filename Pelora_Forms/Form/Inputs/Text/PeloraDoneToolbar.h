#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

// The keyboard bar of the text inputs: a bar as wide as the window and 50
// high, an optional leading action button of the field's (a scanning row's
// "Scan Text", say), a flexible space and a "Done" button that ends editing. A phone
// shows it on top of its keyboard; here it lies along the bottom of the
// window (above an on-screen keyboard when one shows) while a field that
// has it is being edited. One bar per window, handed from field to field;
// for a field on a presented screen, which owns the window's input while it
// is up, the bar is that screen's own, along its bottom.
//
// By keys, the field's own button comes right after the field in the Tab
// order: the field stays in editing while the focus is on it, a press gives
// the focus back to the field before it acts, Esc on it ends the editing
// as Esc in the field does (the field takes the focus back and keeps it),
// and the editing ends once the focus goes anywhere else. "Done" is no Tab
// stop: Esc and Tab end the editing by keys. A click leaves the focus in
// the field.
class PeloraDoneToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 50;

    // A button before the flexible space: its title and what a press runs.
    struct Action {
        QString title;
        std::function<void()> triggered;
    };

    // Shows the bar of field's window for field; "Done" then runs done and
    // the leading button, when given, runs its action. Nothing for a field
    // that is a window of its own.
    // left runs when the focus goes from the bar to anything but the field.
    static PeloraDoneToolbar *showFor(QWidget *field, std::function<void()> done,
                                      std::optional<Action> leading = std::nullopt, std::function<void()> left = {});
    // Hides the bar when it is field's.
    static void hideFor(QWidget *field);
    // The bar of host (a window or a presented screen), if one was made.
    static PeloraDoneToolbar *find(QWidget *host);
    // Where field's bar lives: the presented screen that owns the window's
    // input when field is on it, else field's window.
    static QWidget *hostFor(QWidget *field);
    // The bar showing for field now, or null.
    static PeloraDoneToolbar *shownFor(QWidget *field);
    // True when widget is a button of the bar showing for field.
    static bool isOnBarOf(QWidget *field, const QWidget *widget);

    QToolButton *doneButton() const { return m_doneButton; }
    // Hidden while the field served has no leading action.
    QToolButton *leadingButton() const { return m_leadingButton; }
    // The field the bar serves now; null while hidden.
    QWidget *field() const { return isVisible() ? m_field.data() : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit PeloraDoneToolbar(QWidget *host);
    void place();
    void done();
    void leadingPressed();
    void fieldDestroyed(QObject *field);
    void release();
    // The focus is on the bar: back to the field, still editing.
    void focusField();
    void focusChanged(QWidget *old, QWidget *now);

    QToolButton *m_leadingButton;
    QToolButton *m_doneButton;
    QPointer<QWidget> m_field;
    std::function<void()> m_done;
    std::function<void()> m_leading;
    std::function<void()> m_left;
};
