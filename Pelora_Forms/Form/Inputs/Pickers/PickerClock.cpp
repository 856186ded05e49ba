/*
 * Keeps one process-wide optional moment that now() prefers over the local clock. Overrides nest,
 * and each puts back the moment it replaced.
 */
#include "PickerClock.h"

#include <utility>

namespace {

// Main thread only, like the rows that read it.
std::optional<QDateTime> &fixedTime()
{
    static std::optional<QDateTime> time;
    return time;
}

} // namespace

QDateTime PickerClock::now()
{
    return fixedTime().value_or(QDateTime::currentDateTime());
}

// std::exchange stores the new moment and keeps the old one for the destructor.
PickerClock::Override::Override(QDateTime time) : m_previous(std::exchange(fixedTime(), std::move(time))) {}

PickerClock::Override::~Override()
{
    fixedTime() = m_previous;
}

void PickerClock::Override::setTime(const QDateTime &time)
{
    fixedTime() = time;
}
