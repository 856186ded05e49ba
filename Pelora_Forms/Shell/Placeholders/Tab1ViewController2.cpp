/*
 * The purple placeholder screen: it has no button and only reports its own removal to its
 * coordinator delegate.
 */
#include "Tab1ViewController2.h"

#include "ConsoleLog.h"

Tab1ViewController2::Tab1ViewController2(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("Tab1ViewController2"));
}

Tab1ViewController2::~Tab1ViewController2()
{
    ConsoleLog::debug(QStringLiteral("Tab1ViewController2 denint"));
}

void Tab1ViewController2::viewDidLoad()
{
    setStyleSheet(QStringLiteral("Tab1ViewController2 { background: purple; }"));
}

void Tab1ViewController2::didRemoveFromParent()
{
    // Passes its own coordinator so the delegate can remove that child; with no delegate, nothing
    // is reported.
    if (auto delegate = coordinatorDelegate())
        delegate->screenClosed(coordinator());
}
