#pragma once

#include <QEvent>
#include <QObject>

#include <initializer_list>
#include <set>

// Counts the events of the given types an object receives while the counter
// lives.
class EventCounter : public QObject {
public:
    EventCounter(QObject *watched, std::initializer_list<QEvent::Type> types, int *count)
        : m_types(types), m_count(count)
    {
        if (watched)
            watched->installEventFilter(this);
    }
    EventCounter(QObject *watched, QEvent::Type type, int *count) : EventCounter(watched, {type}, count) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_types.count(event->type()))
            ++*m_count;
        return false;
    }

private:
    std::set<QEvent::Type> m_types;
    int *m_count;
};
