/*
 * Gives the screen its object name and passes each lifecycle call straight to ViewController; the
 * interstitial slot is only held here.
 */
#include "AdViewController.h"

AdViewController::AdViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("AdViewController"));
}

AdViewController::~AdViewController() = default;

void AdViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
}

void AdViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
}
