#pragma once

#include "CoordinatorClient.h"
#include "MainCoordinatable.h"
#include "MainCoordinateClient.h"
#include "NavigationController.h"
#include "PresentationStyle.h"
#include "ScreenHandle.h"

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <memory>

// Holds one screen of type T (a ViewController adopting CoordinateableView)
// and starts it on a navigation controller: as its root, pushed, or
// presented modally. The screen reports to `delegate` seen as its own
// delegate type, and hands this coordinator back with each report.
//
// When its screen is popped or dismissed, the coordinator leaves its parent
// coordinator by itself, after the screen's own reports (which still reach
// the delegate, once): a screen that forgets to report its closing leaves
// nothing behind. A tab that removes the child on the report finds it gone
// or removes it first; either is fine.
template <typename T>
class ViewCoordinator : public CoordinatorClient, public std::enable_shared_from_this<ViewCoordinator<T>> {
public:
    static std::shared_ptr<ViewCoordinator<T>> make(NavigationController *navigationController,
                                                    const std::shared_ptr<MainCoordinateClient> &delegate,
                                                    PresentationStyle presentationStyle)
    {
        std::shared_ptr<ViewCoordinator<T>> coordinator(
            new ViewCoordinator<T>(navigationController, presentationStyle));
        T *screen = coordinator->viewController();
        screen->setCoordinator(coordinator);
        std::weak_ptr<ViewCoordinator<T>> weak = coordinator;
        QObject::connect(screen, &ViewController::removedFromParent, screen, [weak] {
            if (auto self = weak.lock())
                self->leaveParentCoordinator();
        });
        const auto screenDelegate = std::dynamic_pointer_cast<typename T::CoordinatorDelegateType>(delegate);
        // A tab that does not answer the screen's reports would leave every
        // one of them without effect.
        if (delegate && !screenDelegate)
            qWarning("%s: its coordinator does not implement the screen's delegate; its reports go nowhere",
                     T::staticMetaObject.className());
        screen->setCoordinatorDelegate(screenDelegate);
        return coordinator;
    }

    // The screen, the same object before and after a start.
    T *viewController() const { return m_screen.get(); }
    NavigationController *navigationController() const { return m_navigationController; }
    PresentationStyle presentationStyle() const { return m_style; }

    void startAsRoot() override
    {
        if (m_navigationController && m_screen)
            m_navigationController->setViewControllers({m_screen.get()});
    }
    void push() override
    {
        if (m_navigationController && m_screen)
            m_navigationController->pushViewController(m_screen.get());
    }
    void present() override
    {
        if (m_navigationController && m_screen)
            m_navigationController->present(m_screen.get());
    }
    void dismiss() override
    {
        // The screen itself, not only what it may present in turn.
        if (m_screen)
            m_screen->dismissSelf();
    }
    void pop() override
    {
        if (!m_navigationController || !m_screen)
            return;
        // Take this screen, and anything pushed above it, off the stack.
        QList<ViewController *> stack = m_navigationController->viewControllers();
        const qsizetype at = stack.indexOf(m_screen.get());
        if (at < 0)
            return;
        if (at == stack.size() - 1) {
            m_navigationController->popViewController();
        } else if (at > 0) {
            m_navigationController->setViewControllers(stack.mid(0, at));
        }
    }

    // Drops out of the parent coordinator that keeps it, if any.
    void leaveParentCoordinator()
    {
        if (MainCoordinatable *parent = this->parentCoordinator())
            parent->removeChildCoordinator(this->shared_from_this());
    }

private:
    ViewCoordinator(NavigationController *navigationController, PresentationStyle style)
        : m_navigationController(navigationController), m_style(style), m_screen(new T)
    {
        m_screen->setModalPresentationStyle(style);
    }

    QPointer<NavigationController> m_navigationController;
    PresentationStyle m_style;
    ScreenHandle<T> m_screen;
};
