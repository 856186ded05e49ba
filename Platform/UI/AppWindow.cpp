/*
 * Holds one root ViewController and tracks whether the window is on screen. It drives appearance
 * transitions directly on show and hide, and queues root swaps on TransitionQueue. A process-wide
 * pointer remembers the key window, and the safe-area inset provider reads it. Key presses go
 * through three steps: Esc first ends text editing once, then back presses the back button of the
 * navigation stack in view, then it asks the presented screen that owns the keyboard to cancel.
 */
#include "AppWindow.h"

#include "SafeAreaInsets.h"

#include "KeyboardNavigation.h"
#include "KeyboardOwnership.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "TransitionQueue.h"
#include "UiAppearance.h"
#include "ViewController.h"

#include <QApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QShowEvent>
#include <QToolButton>

namespace {
QPointer<AppWindow> &key()
{
    // The QPointer clears itself when the window is destroyed; the destructor also clears it.
    static QPointer<AppWindow> w;
    return w;
}
} // namespace

AppWindow::AppWindow(QWidget *parent) : QWidget(parent)
{
    // Layout constants ask the key window for its top inset.
    SafeAreaInsets::setTopInsetProvider([]() -> std::optional<double> {
        if (AppWindow *w = keyWindow())
            return w->safeAreaTopInset();
        return std::nullopt;
    });
    UiAppearance::install();
    resize(defaultWidth, defaultHeight);
    setMinimumSize(minimumWidth, minimumHeight);
    setAutoFillBackground(true);
}

AppWindow::~AppWindow()
{
    if (key() == this)
        key() = nullptr;
}

void AppWindow::setRootViewController(ViewController *root)
{
    // Setting the same root again does nothing, so a screen is never transitioned to itself.
    if (root == m_root)
        return;
    QPointer<ViewController> old = m_root;
    m_root = root;
    if (root) {
        // The new root is parented and sized at once, but it is shown and transitioned only when
        // the queued step runs.
        root->setContained(true);
        root->setParent(this);
        root->setGeometry(rect());
    }
    QPointer<ViewController> next = root;
    QPointer<AppWindow> self = this;
    // QPointers let the step notice a window, an old root or a new root that was destroyed before
    // it ran.
    TransitionQueue::enqueue([self, old, next] {
        if (!self)
            return;
        // Another container may have taken the old root in the meantime; then it is that container's.
        const bool oldStillHere = old && old->parentWidget() == self;
        ViewController *from = (oldStillHere && old->isAppeared()) ? old.data() : nullptr;
        // to is null when the window is hidden or the root was replaced again before this step
        // ran; showEvent transitions the root later.
        ViewController *to = (next && self->m_visible && self->m_root == next) ? next.data() : nullptr;
        if (next && self->m_root == next) {
            next->loadViewIfNeeded();
            next->show();
            next->raise();
        }
        ViewController::transition(from, to);
        // The old root is released only if it has not become the root again meanwhile.
        if (oldStillHere && old != self->m_root)
            old->leaveContainer();
    });
}

void AppWindow::makeKeyAndVisible()
{
    key() = this;
    show();
    raise();
    activateWindow();
}

QColor AppWindow::tintColor() const
{
    return UiAppearance::tintColor();
}

void AppWindow::setTintColor(const QColor &color)
{
    UiAppearance::setTintColor(color);
    update();
}

AppWindow *AppWindow::keyWindow()
{
    return key();
}

void AppWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show that the program makes counts; a spontaneous show, such as a restore
    // from minimised, does not.
    if (m_visible || event->spontaneous())
        return;
    m_visible = true;
    // With no window made key yet, the first one shown becomes key.
    if (!key())
        key() = this;
    if (m_root) {
        // Pending root swaps run first so the transition sees the final root. The check below
        // repeats because the flushed steps may have shown the root already, or it may be gone.
        TransitionQueue::flush();
        if (m_root && !m_root->isAppeared())
            ViewController::transition(nullptr, m_root);
    }
}

void AppWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising is not leaving the screen.
    if (!m_visible || event->spontaneous())
        return;
    m_visible = false;
    if (m_root && m_root->isAppeared())
        ViewController::transition(m_root, nullptr);
}

namespace {

// The navigation stack the user looks at, below start: the last one on the
// chain of screens in view.
NavigationController *navigationInView(ViewController *start)
{
    NavigationController *found = nullptr;
    // At each level the walk follows the first appearance child, and the deepest navigation
    // controller on that chain wins.
    for (ViewController *vc = start; vc;) {
        if (auto *nav = qobject_cast<NavigationController *>(vc))
            found = nav;
        const QList<ViewController *> shown = vc->appearanceChildren();
        vc = shown.isEmpty() ? nullptr : shown.first();
    }
    return found;
}

} // namespace

bool AppWindow::goBack()
{
    QWidget *owner = KeyboardOwnership::owner(this);
    // An owner that is not a ViewController gives a null layer, so no stack is found and the
    // method returns false.
    ViewController *layer = owner ? qobject_cast<ViewController *>(owner) : m_root.data();
    NavigationController *nav = navigationInView(layer);
    // With fewer than two screens on the stack there is nothing to pop.
    if (!nav || nav->viewControllers().size() < 2)
        return false;
    // Only what the user could press: a hidden bar or back button means the
    // screen handles leaving itself.
    QToolButton *back = nav->navigationBar()->backButton();
    if (nav->isNavigationBarHidden() || !back->isVisibleTo(nav) || !back->isEnabled())
        return false;
    back->click();
    return true;
}

bool AppWindow::endEditing()
{
    QWidget *focus = QApplication::focusWidget();
    // Read-only text takes no input method: there is no editing to end.
    if (!focus || focus->window() != this || !focus->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
    // A second Esc on the same field with nothing typed in between falls through to going back.
    if (focus == m_editingEnded)
        return false;
    forgetEndedEditing();
    m_editingEnded = focus;
    // The filter watches the field, so typing, a click or a focus loss re-arms the next Esc.
    focus->installEventFilter(this);
    QEvent ended(KeyboardNavigation::editingEndedEvent());
    QCoreApplication::sendEvent(focus, &ended);
    return true;
}

void AppWindow::forgetEndedEditing()
{
    if (m_editingEnded)
        m_editingEnded->removeEventFilter(this);
    m_editingEnded = nullptr;
}

bool AppWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Typing, a click or the focus going elsewhere: the next Esc ends
    // editing again before it goes back.
    if (watched == m_editingEnded) {
        const QEvent::Type type = event->type();
        // Only keys that produce text count as typing, and Esc does not; modifier-only keys and
        // arrow keys have empty text, and an input-method commit also counts.
        const bool typed = (type == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->text().isEmpty() &&
                            static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape) ||
                           type == QEvent::InputMethod;
        if (typed || type == QEvent::MouseButtonPress || type == QEvent::FocusOut)
            forgetEndedEditing();
    }
    return QWidget::eventFilter(watched, event);
}

void AppWindow::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is dropped, so keypad Left with Alt still counts as back.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool escape = event->key() == Qt::Key_Escape && mods == Qt::NoModifier;
    const bool back =
        (event->key() == Qt::Key_Left && mods == Qt::AltModifier) || event->key() == Qt::Key_Back || escape;
    // Only Esc ends editing first; Alt+Left and Back go straight to going back.
    if (escape && endEditing())
        return;
    if (back) {
        if (goBack())
            return;
        // A presented screen with nothing pushed inside it: its Cancel.
        if (auto *presented = qobject_cast<ViewController *>(KeyboardOwnership::owner(this));
            presented && presented->cancelByKeyboard())
            return;
    }
    // Keys nothing handled go to QWidget's default handling.
    QWidget::keyPressEvent(event);
}

void AppWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The root always fills the window.
    if (m_root)
        m_root->setGeometry(rect());
}
