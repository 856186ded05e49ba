#pragma once

#include <QDateTime>

#include <optional>

// The moment the date and time rows call "now": the device's local time,
// unless a test fixes it.
class PickerClock {
public:
    static QDateTime now();

    // While it lives, now() returns the fixed moment.
    class Override {
    public:
        explicit Override(QDateTime time);
        ~Override();
        Override(const Override &) = delete;
        Override &operator=(const Override &) = delete;
        void setTime(const QDateTime &time);

    private:
        std::optional<QDateTime> m_previous;
    };
};
