/*
 * The red placeholder screen: its "Push" button hands this screen's coordinator to the coordinator
 * delegate, asking it to push the next screen.
 */
#include "Tab1ViewController1.h"

#include "ConsoleLog.h"
#include "PlaceholderScreens.h"

Tab1ViewController1::Tab1ViewController1(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("Tab1ViewController1"));
}

Tab1ViewController1::~Tab1ViewController1()
{
    ConsoleLog::debug(QStringLiteral("Tab1ViewController1 denint"));
}

void Tab1ViewController1::viewDidLoad()
{
    setStyleSheet(QStringLiteral("Tab1ViewController1 { background: red; }"));
    PlaceholderScreens::addPushButton(this, [this] { buttonAction(); });
}

void Tab1ViewController1::buttonAction()
{
    // If coordinatorDelegate() gives nothing, the tap is dropped without effect.
    if (auto delegate = coordinatorDelegate())
        delegate->pushTapped(coordinator());
}
