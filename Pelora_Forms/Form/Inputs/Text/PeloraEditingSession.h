#pragma once

#include "PeloraDoneToolbar.h"

#include <Qt>

#include <functional>

class QEvent;
class QWidget;

// When a text input counts as being edited, the same for the one-line fields
// and the multi-line views. Editing begins when the person gives the field
// the focus (a click, Tab, the program for them); when the field only got
// the focus because its window opened, or got it back because its screen
// came back, it begins at their first key, click or typed text instead. It ends when the focus goes elsewhere in the
// window; another window or a context menu taking the focus for a while
// does not end it, nor does Tab to the field's own button on its Done bar (it
// ends when the focus leaves the bar for anything but the field), and when
// Esc ends it, the field keeping the focus. While
// editing, the field's Done bar shows (when it has one) and the form
// scrolls the field into view.
class PeloraEditingSession {
public:
    PeloraEditingSession(QWidget *field, bool hasDoneBar, std::function<void()> began = {},
                         std::function<void()> ended = {});

    bool isEditing() const { return m_editing; }

    // The field's own button at the leading end of its Done bar.
    void setLeadingAction(std::optional<PeloraDoneToolbar::Action> action) { m_leadingAction = std::move(action); }
    const std::optional<PeloraDoneToolbar::Action> &leadingAction() const { return m_leadingAction; }

    // The field's focus handlers and input handlers report here.
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);
    // A key that types, a click, input-method text, a paste or a drop.
    void personActed();
    // Esc ended the editing (KeyboardNavigation::editingEndedEvent): the
    // field keeps the focus, and the person's next act begins it again.
    // True when event was that.
    bool editingEnded(QEvent *event);

private:
    void begin();
    void end();

    QWidget *m_field;
    bool m_hasDoneBar;
    std::function<void()> m_began;
    std::function<void()> m_ended;
    std::optional<PeloraDoneToolbar::Action> m_leadingAction;
    bool m_editing = false;
    // Focused with the window, before the person did anything.
    bool m_focusedUnasked = false;
};
