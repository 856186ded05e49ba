#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

// The save time that new form ids carry: "ddMMMyyyy_HHmmss" (two-digit day,
// abbreviated month name, year, 24-hour time) in the device's locale and time
// zone, e.g. 05Mar2024_142233 in English. Tests fix the clock and the locale.
class FormTimestamp {
public:
    static QString now();
    static QString format(const QDateTime &time, const QLocale &locale);

    // While it lives, now() reads this clock and formats with this locale.
    class Override {
    public:
        Override(QDateTime time, QLocale locale);
        ~Override();
        Override(const Override &) = delete;
        Override &operator=(const Override &) = delete;
        void setTime(const QDateTime &time);

    private:
        std::optional<QDateTime> m_previousTime;
        std::optional<QLocale> m_previousLocale;
    };
};
