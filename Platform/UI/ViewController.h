#pragma once

#include "NavigationItem.h"
#include "PresentationStyle.h"
#include "TabBarItem.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class NavigationController;
class TabBarController;
class AppWindow;

// A screen: a widget with the lifecycle a phone screen has, driven by the
// container that shows it (a navigation stack, the tab bar, a modal
// presentation, the window, or a parent screen that embeds it).
//
//   viewDidLoad                        once, before the screen is first shown
//   viewWillAppear / viewDidAppear     each time it comes into view
//   viewWillDisappear / viewDidDisappear(removingFromParent)
//                                      each time it leaves the view; removing
//                                      is true only when popped or dismissed,
//                                      never on a tab switch or when covered
//   didRemoveFromParent                once each time it is popped or dismissed,
//                                      after its disappear calls; also when it
//                                      was out of view then (covered, or on a
//                                      tab not shown) and so got none for it
//   viewDidLayoutSubviews              after its size or its place in the
//                                      window changed, pinned widgets placed
//
// A presented screen owns the window's keyboard and mouse until it is
// dismissed (see KeyboardOwnership): focus moves into it and comes back.
//
// Lifetime: a screen lives while a container shows it or a ScreenHandle holds
// it; when neither is left it is deleted on the next turn of the event loop.
class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // Lifecycle hooks.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*removingFromParent*/) {}
    virtual void viewDidDisappear(bool /*removingFromParent*/) {}
    virtual void didRemoveFromParent() {}
    virtual void viewDidLayoutSubviews() {}
    // Where focus goes when this screen is presented; none: its first text
    // field, else the screen itself (Tab then reaches its buttons).
    virtual QWidget *initialFocusWidget() { return nullptr; }
    // Esc (or Back) on this presented screen while nothing is open in it:
    // what its Cancel or Close does. By default the shown button marked with
    // markAsCancel is pressed; false when there is none.
    virtual bool cancelByKeyboard();
    // The button that cancelByKeyboard presses (a bar's "Cancel" or "Close").
    static void markAsCancel(QWidget *button);
    static bool isMarkedAsCancel(const QWidget *button);

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }
    bool isAppeared() const { return m_appeared; }
    // True during the disappear calls of a pop / a dismissal.
    bool isMovingFromParent() const { return m_movingFromParent; }
    bool isBeingDismissed() const { return m_beingDismissed; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    NavigationItem &navigationItem() { return m_navigationItem; }
    const NavigationItem &navigationItem() const { return m_navigationItem; }
    // Call after changing navigationItem() so a visible bar shows the change.
    void navigationItemChanged();

    TabBarItem &tabBarItem() { return m_tabBarItem; }
    const TabBarItem &tabBarItem() const { return m_tabBarItem; }
    void tabBarItemChanged();

    // Containment.
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    // Embeds child: its widget becomes part of this screen's widget tree
    // (the caller lays it out) and it follows this screen's appearance.
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;
    AppWindow *appWindow() const;

    // Content insets. A phone screen runs under its bars and places its
    // content at offsets from the window's edges (60 below the top for a
    // list, a floating button 60 above the bottom); here the bars sit
    // outside the screen. contentInsets() turns such offsets, given as
    // distances from the window's edges (left, top, right, bottom), into
    // insets from this screen's edges: what the navigation bar, the tab bar
    // or anything else between this screen and the window's edge covers
    // already is taken off, never below 0. A presented full-window screen
    // gets the offsets unchanged.
    QMargins contentInsets(const QMargins &windowOffsets) const;
    // rect() less contentInsets(windowOffsets).
    QRect contentRect(const QMargins &windowOffsets) const;
    // Keeps child (a widget of this screen) at contentRect(windowOffsets),
    // now and whenever the screen is laid out again. With a size, the child
    // keeps that size at the edges alignment names, e.g. a 70 x 70 floating
    // button at Qt::AlignRight | Qt::AlignBottom of QMargins(0, 0, 15, 60).
    // Pinning again replaces the child's pin.
    void pinToContent(QWidget *child, const QMargins &windowOffsets, const QSize &size = QSize(),
                      Qt::Alignment alignment = Qt::Alignment());
    void unpin(QWidget *child);
    // Places the pinned widgets and calls viewDidLayoutSubviews; containers
    // and resizes call it, a screen may too after moving things itself.
    void layoutContent();

    // Modal presentation inside the same window.
    PresentationStyle modalPresentationStyle() const { return m_modalStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_modalStyle = style; }
    bool definesPresentationContext() const { return m_definesContext; }
    void setDefinesPresentationContext(bool defines) { m_definesContext = defines; }
    // Presents vc in vc->modalPresentationStyle(). When this screen already
    // presents one, vc is presented by that one (stacked on top).
    void present(ViewController *vc, std::function<void()> completion = {});
    // Dismisses what this screen presents; when it presents nothing, asks
    // its presenter to dismiss it (or, with its presenter gone, goes itself).
    // A covering presentation takes what lies under it out of view until
    // it is dismissed.
    void dismiss(std::function<void()> completion = {});
    // Takes this screen down when it is presented, with whatever it presents
    // in turn; does nothing else.
    void dismissSelf(std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }
    // Presented and not dismissed, also when its presenter is gone. Asked
    // without a cast: the screen it covers may be half torn down already.
    bool isPresented() const { return !m_presenting.isNull() || !m_presentationHost.isNull(); }

    // The screens that come into and leave view with this one: the embedded
    // children, or a container's visible child.
    virtual QList<ViewController *> appearanceChildren() const;

    // For containers: runs the lifecycle of one change of what is shown.
    // `from` (and what it shows) disappears, `to` (and what it shows) appears;
    // either may be null. removingFrom: `from` is popped or dismissed.
    static void transition(ViewController *from, ViewController *to, bool removingFrom = false,
                           bool dismissingFrom = false);

    // For containers: whether a container currently shows this screen, and
    // deleting it once nothing shows or holds it any more.
    void setContained(bool contained);
    bool isContained() const { return m_contained; }
    void releaseIfUnowned();
    // A container (navigation stack, tab bar) takes or gives up this screen.
    void attachToContainer(ViewController *container);
    void detachFromContainer();
    // Out of view and out of its container's widget tree; deleted when
    // nothing holds it.
    void leaveContainer();
    // leaveContainer() for a screen popped or dismissed: it is told with
    // didRemoveFromParent().
    void removeFromContainer();

Q_SIGNALS:
    void titleChanged(const QString &title);
    void navigationItemDidChange();
    void tabBarItemDidChange();
    // Once each time it is popped or dismissed, right after didRemoveFromParent.
    void removedFromParent();

protected:
    // The screens of a list of guarded pointers that still exist, in order.
    static QList<ViewController *> alive(const QList<QPointer<ViewController>> &screens);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    friend class ScreenHandleBase;

    bool isOwned() const;
    ViewController *presentationHost(PresentationStyle style);
    void performPresent(ViewController *vc, const std::function<void()> &completion);
    static void takeDown(ViewController *target, std::function<void()> completion);
    static void dismissChain(const QList<QPointer<ViewController>> &chain);
    // transition() for several screens leaving and coming at once.
    static void transition(const QList<ViewController *> &from, const QList<ViewController *> &to,
                           bool removingFrom = false, bool dismissingFrom = false);

    bool m_loaded = false;
    bool m_appeared = false;
    bool m_movingFromParent = false;
    bool m_beingDismissed = false;
    bool m_definesContext = false;
    bool m_contained = false; // shown by a container, embedded, or presented
    int m_holders = 0;
    QString m_title;
    NavigationItem m_navigationItem;
    TabBarItem m_tabBarItem;
    PresentationStyle m_modalStyle = PresentationStyle::FullScreen;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presentationHost; // the screen whose area we cover while presented
    QList<QPointer<ViewController>> m_covered;   // what our presentation took out of view
    struct Pin {
        QPointer<QWidget> child;
        QMargins offsets;
        QSize size;
        Qt::Alignment alignment;
    };
    QList<Pin> m_pins;
};
