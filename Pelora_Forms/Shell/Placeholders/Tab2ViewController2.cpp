/*
 * The green placeholder screen: it has no button and only reports its own removal to its
 * coordinator delegate.
 */
#include "Tab2ViewController2.h"

#include "ConsoleLog.h"

Tab2ViewController2::Tab2ViewController2(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("Tab2ViewController2"));
}

Tab2ViewController2::~Tab2ViewController2()
{
    ConsoleLog::debug(QStringLiteral("Tab2ViewController2 denint"));
}

void Tab2ViewController2::viewDidLoad()
{
    setStyleSheet(QStringLiteral("Tab2ViewController2 { background: rgb(0, 255, 0); }"));
}

void Tab2ViewController2::didRemoveFromParent()
{
    // Passes its own coordinator so the delegate can remove that child; with no delegate, nothing
    // is reported.
    if (auto delegate = coordinatorDelegate())
        delegate->screenClosed(coordinator());
}
