/*
 * Formats timestamps as ddMMMyyyy_HHmmss from the current time and system locale, unless a live
 * Override has fixed them; the fixed values live in one mutex-guarded static, and each Override
 * saves the earlier ones and restores them when destroyed, so nested overrides must end in reverse
 * order.
 */
#include "FormTimestamp.h"

#include <mutex>

namespace {

struct Fixed {
    std::mutex mutex;
    std::optional<QDateTime> time;
    std::optional<QLocale> locale;
};

Fixed &fixed()
{
    static Fixed f;
    return f;
}

} // namespace

QString FormTimestamp::format(const QDateTime &time, const QLocale &locale)
{
    return locale.toString(time, QStringLiteral("ddMMMyyyy_HHmmss"));
}

QString FormTimestamp::now()
{
    QDateTime time;
    QLocale locale;
    {
        std::lock_guard lock(fixed().mutex);
        time = fixed().time.value_or(QDateTime::currentDateTime());
        locale = fixed().locale.value_or(QLocale::system());
    }
    return format(time, locale);
}

FormTimestamp::Override::Override(QDateTime time, QLocale locale)
{
    std::lock_guard lock(fixed().mutex);
    m_previousTime = std::exchange(fixed().time, std::move(time));
    m_previousLocale = std::exchange(fixed().locale, std::move(locale));
}

FormTimestamp::Override::~Override()
{
    std::lock_guard lock(fixed().mutex);
    fixed().time = m_previousTime;
    fixed().locale = m_previousLocale;
}

void FormTimestamp::Override::setTime(const QDateTime &time)
{
    std::lock_guard lock(fixed().mutex);
    // Replaces only the fixed time; the destructor still restores what was there before the
    // Override began.
    fixed().time = time;
}
