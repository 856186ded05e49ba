#pragma once

#include "ViewController.h"

#include <QString>
#include <QStringList>

#include <functional>

// A screen that writes each lifecycle call into a shared log as
// "<name>.<call>", with the removing flag for the disappear calls, and
// "<name>.removed" when it is popped or dismissed.
class RecordingScreen : public ViewController {
public:
    RecordingScreen(QString name, QStringList *log, std::function<void()> onDestroy = {})
        : m_name(std::move(name)), m_log(log), m_onDestroy(std::move(onDestroy))
    {
        setObjectName(m_name);
        setTitle(m_name);
    }
    ~RecordingScreen() override
    {
        if (m_onDestroy)
            m_onDestroy();
    }

    void viewDidLoad() override { add("didLoad"); }
    void viewWillAppear(bool) override { add("willAppear"); }
    void viewDidAppear(bool) override { add("didAppear"); }
    void viewWillDisappear(bool removing) override { add(removing ? "willDisappear(removing)" : "willDisappear"); }
    void viewDidDisappear(bool removing) override { add(removing ? "didDisappear(removing)" : "didDisappear"); }
    void didRemoveFromParent() override { add("removed"); }

private:
    void add(const char *call)
    {
        if (m_log)
            m_log->append(m_name + "." + call);
    }
    QString m_name;
    QStringList *m_log;
    std::function<void()> m_onDestroy;
};
