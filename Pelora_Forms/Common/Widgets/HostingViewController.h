#pragma once

#include "ViewController.h"

#include <QPointer>

class QScrollArea;

// A screen around one widget, its root view: the settings screens that are
// built as a single view (letterhead, stamps, e-mail, text size, cloud
// configuration). The root view fills the screen and scrolls vertically when
// it is taller than the screen; its window title is the screen's title.
//
// The root view learns of the screen's lifecycle through willAppear and
// didDisappear, and takes the screen away with close(). A hosting screen is
// pushed without a coordinator: the navigation stack holds it, and it is
// deleted, with its root view, once popped.
class HostingViewController : public ViewController {
    Q_OBJECT
public:
    // Takes rootView over.
    explicit HostingViewController(QWidget *rootView, QWidget *parent = nullptr);
    ~HostingViewController() override;

    QWidget *rootView() const { return m_rootView; }

    // Pushes a new hosting screen around rootView on the navigation
    // controller of `from`. When `from` has none, nothing is pushed,
    // rootView is deleted, and null is returned.
    static HostingViewController *push(ViewController *from, QWidget *rootView);
    // The hosting screen that shows `view` (or one of its ancestors); null
    // when it is not hosted.
    static HostingViewController *hosting(const QWidget *view);

    // Takes this screen away: popped, with anything pushed above it, from its
    // navigation stack, or dismissed when presented. Does nothing when it is
    // neither.
    void close();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool removingFromParent) override;

Q_SIGNALS:
    // Each time the screen is about to come into view.
    void willAppear();
    // Each time it has left the view; removing is true when it was popped or
    // dismissed.
    void didDisappear(bool removing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollArea *m_scrollArea;
    QPointer<QWidget> m_rootView;
};
