#include "PeloraEditingSession.h"

#include "KeyboardNavigation.h"
#include "NavigationController.h"
#include "PeloraDoneToolbar.h"
#include "PeloraKeyboardAvoidance.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

PeloraEditingSession::PeloraEditingSession(QWidget *field, bool hasDoneBar, std::function<void()> began,
                                           std::function<void()> ended)
    : m_field(field), m_hasDoneBar(hasDoneBar), m_began(std::move(began)), m_ended(std::move(ended))
{
}

void PeloraEditingSession::begin()
{
    m_focusedUnasked = false;
    if (m_editing)
        return;
    m_editing = true;
    if (m_began)
        m_began();
    if (m_hasDoneBar) {
        // "Done" ends editing: the field gives up the focus.
        QPointer<QWidget> field = m_field;
        PeloraDoneToolbar::showFor(
            m_field,
            [field] {
                if (!field)
                    return;
                // Tab goes on from the field.
                if (KeyboardNavigation *navigation = KeyboardNavigation::instance())
                    navigation->setTabAnchor(field);
                field->clearFocus();
            },
            m_leadingAction,
            // The session lives as long as its field.
            [field, this] {
                if (field)
                    end();
            });
    }
    PeloraKeyboardAvoidance::reveal(m_field);
}

void PeloraEditingSession::focusIn(Qt::FocusReason reason)
{
    // A window or a screen that comes back finds the field with the focus,
    // not in editing: it begins at the first key.
    const bool cameBack = reason == Qt::ActiveWindowFocusReason ||
                          m_field->property(NavigationController::focusReturnsProperty).toBool();
    if (cameBack && !m_editing)
        m_focusedUnasked = true;
    else
        begin();
}

void PeloraEditingSession::focusOut(Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // Tab to the field's own button on its Done bar: still editing.
    if (m_editing && PeloraDoneToolbar::isOnBarOf(m_field, QApplication::focusWidget()))
        return;
    end();
}

void PeloraEditingSession::end()
{
    m_focusedUnasked = false;
    PeloraDoneToolbar::hideFor(m_field);
    if (!m_editing)
        return;
    m_editing = false;
    if (m_ended)
        m_ended();
}

void PeloraEditingSession::personActed()
{
    if (m_focusedUnasked)
        begin();
}

bool PeloraEditingSession::editingEnded(QEvent *event)
{
    if (event->type() != KeyboardNavigation::editingEndedEvent())
        return false;
    end();
    m_focusedUnasked = true;
    event->accept();
    return true;
}
