/*
 * Keeps one process-wide instance, made on first use and never deleted, that watches the
 * application state and emits willEnterForeground only on a change from not active to active.
 */
#include "AppForeground.h"

#include <QGuiApplication>

AppForeground &AppForeground::shared()
{
    static AppForeground *instance = new AppForeground;
    return *instance;
}

AppForeground::AppForeground()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a QGuiApplication, nothing is watched, and only notifyWillEnterForeground emits.
    if (!app)
        return;
    m_wasActive = app->applicationState() == Qt::ApplicationActive;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool active = state == Qt::ApplicationActive;
        if (active && !m_wasActive)
            Q_EMIT willEnterForeground();
        m_wasActive = active;
    });
}

void AppForeground::notifyWillEnterForeground()
{
    Q_EMIT willEnterForeground();
}
