#pragma once

#include <QObject>

// Tells when the app comes back to the front: a window of the app becomes
// active again after none was. A phone says so when the app returns from
// the background; screens that look again at what may have changed meanwhile
// (the location access) listen here.
class AppForeground : public QObject {
    Q_OBJECT
public:
    static AppForeground &shared();

    // As the application does when it becomes active again; tests call it.
    void notifyWillEnterForeground();

Q_SIGNALS:
    void willEnterForeground();

private:
    AppForeground();
    bool m_wasActive = true;
};
