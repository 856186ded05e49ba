#pragma once

#include "ViewController.h"

#include <QList>
#include <QPointer>

class NavigationBar;
class QStackedLayout;

// A stack of screens under a bar. The stack changes at once; what is shown
// (and the lifecycle calls) follows on the next turn of the event loop.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    // Set (true) on the widget the stack gives the focus back to, while it
    // does, as a screen comes back: a text field takes up no editing for it.
    static constexpr const char *focusReturnsProperty = "focusReturnsWithScreen";

    void pushViewController(ViewController *vc, bool animated = true);
    ViewController *popViewController(bool animated = true);
    QList<ViewController *> popToRootViewController(bool animated = true);
    void setViewControllers(const QList<ViewController *> &stack, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // What the user sees: the top screen, or what it presents.
    ViewController *visibleViewController() const;

    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const;
    NavigationBar *navigationBar() const { return m_bar; }

    QList<ViewController *> appearanceChildren() const override;
    // Presented, the stack hands the focus to its top screen's choice.
    QWidget *initialFocusWidget() override;

private:
    void scheduleSync();
    void sync();
    void focusPushed(ViewController *pushed);
    void refreshBar();
    void adopt(ViewController *vc);
    void letGo(ViewController *vc);

    NavigationBar *m_bar;
    QWidget *m_content;
    QStackedLayout *m_stackLayout;
    QList<QPointer<ViewController>> m_stack;
    QList<QPointer<ViewController>> m_adopted; // widgets in m_content
    QPointer<ViewController> m_displayed;
    bool m_syncScheduled = false;
};
