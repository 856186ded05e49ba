/*
 * The yellow placeholder screen: its "Push" button hands this screen's coordinator to the
 * coordinator delegate, asking it to push the next screen.
 */
#include "Tab2ViewController1.h"

#include "ConsoleLog.h"
#include "PlaceholderScreens.h"

Tab2ViewController1::Tab2ViewController1(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("Tab2ViewController1"));
}

Tab2ViewController1::~Tab2ViewController1()
{
    ConsoleLog::debug(QStringLiteral("Tab2ViewController1 denint"));
}

void Tab2ViewController1::viewDidLoad()
{
    setStyleSheet(QStringLiteral("Tab2ViewController1 { background: yellow; }"));
    PlaceholderScreens::addPushButton(this, [this] { buttonAction(); });
}

void Tab2ViewController1::buttonAction()
{
    // If coordinatorDelegate() gives nothing, the tap is dropped without effect.
    if (auto delegate = coordinatorDelegate())
        delegate->pushTapped(coordinator());
}
