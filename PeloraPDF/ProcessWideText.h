#pragma once

#include <QString>

#include <mutex>

// A text setting of the whole process (a folder handed over at start), read
// and set from any thread.
class ProcessWideText {
public:
    QString value() const
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    void setValue(const QString &text)
    {
        std::lock_guard lock(m_mutex);
        m_text = text;
    }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};
