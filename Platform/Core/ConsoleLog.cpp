#include "ConsoleLog.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex &logMutex()
{
    static std::mutex m;
    return m;
}

std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> s;
    return s;
}

QStringList &captured()
{
    static QStringList lines;
    return lines;
}

} // namespace

void ConsoleLog::print(const QString &line)
{
    std::lock_guard lock(logMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ConsoleLog::Capture::Capture()
{
    std::lock_guard lock(logMutex());
    m_previous = sink();
    captured().clear();
    sink() = [](const QString &line) { captured().append(line); };
}

ConsoleLog::Capture::~Capture()
{
    std::lock_guard lock(logMutex());
    sink() = m_previous;
}

QStringList ConsoleLog::Capture::lines() const
{
    std::lock_guard lock(logMutex());
    return captured();
}
