#include "SplashViewController.h"

#include "AnimationView.h"
#include "Color.h"
#include "ConsoleLog.h"

#include <QPointer>

SplashViewController::SplashViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("SplashViewController"));
}

void SplashViewController::viewDidLoad()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("SplashViewController { background: %1; }").arg(appBlueColor().name()));
    m_animationView = new AnimationView(QStringLiteral("form"), this);
    m_animationView->setGeometry(rect());
    m_animationView->setContentMode(AnimationView::ContentMode::AspectFit);
    m_animationView->setPlayCount(1);
    m_animationView->setAnimationSpeed(1.0);
    m_animationView->show();
    QPointer<SplashViewController> self = this;
    // An animation that can't be loaded ends at once as finished, so the
    // app never stays on the splash.
    m_animationView->play([self](bool finished) {
        if (!finished || !self)
            return;
        // A copy: the hand-over replaces this screen.
        if (const auto handOver = self->animationFinished)
            handOver();
        ConsoleLog::debug(QStringLiteral("Animation finished!"));
    });
}

void SplashViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_animationView)
        m_animationView->setGeometry(rect());
}
